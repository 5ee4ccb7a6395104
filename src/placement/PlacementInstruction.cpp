/*
 * Plays one card as a coroutine: Show stores the callback and starts Play, which waits for the
 * video, fades the CanvasGroup in, runs the clip and then calls back. Hide fades out, runs its own
 * callback and ends in Reset. playing_ holds the running coroutine and fading_ is the signal
 * between the fade tween and Play, so Show, Hide and Reset stop both before they go on.
 */
#include "src/placement/PlacementInstruction.h"

#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace Vexo::Kestrani {

void PlacementInstruction::Start() {
    Reset();
    if (!container) container = GetComponent<CanvasGroup>();
    image_ = GetComponent<RawImage>();
}

void PlacementInstruction::Update() {
    VideoPlayerComponent* video = placementAnimation.get();
    RawImage* image = image_.get();
    if (video && image && video->texture() && image->texture != video->texture())
        image->texture = video->texture();
}

void PlacementInstruction::OnDestroy() {
    StopFades();
}

void PlacementInstruction::StopFades() {
    if (CanvasGroup* group = container.get()) TweenRunner::KillTarget(group);
    fading_ = false;
}

void PlacementInstruction::Show(std::function<void()> onComplete) {
    onPlayComplete = std::move(onComplete);
    if (CanvasGroup* group = container.get()) group->alpha = 0;
    StopFades();
    StopCoroutine(playing_);
    // On an inactive object no coroutine is started, so onComplete is stored but not called by
    // this Show.
    if (!isActiveAndEnabled()) return;
    playing_ = StartCoroutine(Play());
}

Routine PlacementInstruction::Play() {
    VideoPlayerComponent* video = placementAnimation.get();
    if (video) {
        // Run until isPrepared, then paused and rewound, so that the fade below starts with the
        // clip at time 0.
        video->Play();
        auto prepared = [video] { return video->isPrepared(); };
        co_await Until(prepared);
        video->Pause();
        video->SetTime(0);
    }
    CanvasGroup* group = container.get();
    if (group) {
        fading_ = true;
        Tween::To([group] { return group->alpha; }, [group](float v) { group->alpha = v; }, 1, 0.5f)
            .SetTarget(group)
            .OnComplete([this, video] {
                fading_ = false;
                if (video) video->Play();
            });
        auto faded = [this] { return !fading_; };
        co_await Until(faded);
    } else if (video) {
        video->Play();
    }
    if (video) {
        // One frame is let pass before isPlaying is polled, because a clip just told to play may
        // not report it yet and would count as ended.
        co_await NextFrame();
        auto ended = [video] { return !video->isPlaying(); };
        co_await Until(ended);
    }
    if (onPlayComplete) onPlayComplete();
}

void PlacementInstruction::Hide(std::function<void()> onComplete) {
    // Dropped first, so a card hidden in mid-play does not report that it has played.
    onPlayComplete = nullptr;
    StopCoroutine(playing_);
    StopFades();
    CanvasGroup* group = container.get();
    if (!group) {
        if (onComplete) onComplete();
        Reset();
        return;
    }
    Tween::To([group] { return group->alpha; }, [group](float v) { group->alpha = v; }, 0, 0.5f)
        .SetTarget(group)
        .OnComplete([this, onComplete = std::move(onComplete)] {
            if (onComplete) onComplete();
            Reset();
        });
}

void PlacementInstruction::Reset() {
    onPlayComplete = nullptr;
    StopCoroutine(playing_);
    StopFades();
    if (CanvasGroup* group = container.get()) group->alpha = 0;
    if (VideoPlayerComponent* video = placementAnimation.get()) {
        video->Pause();
        video->SetTime(0);
    }
}

}  // namespace Vexo::Kestrani
