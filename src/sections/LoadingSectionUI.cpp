/*
 * Plays the brand intro as one timed coroutine and calls SplashComplete at its end. StartFlow
 * activates the view and starts Intro, while Update separately keeps the video's picture on the
 * image.
 */
#include "src/sections/LoadingSectionUI.h"

#include "platform/engine/Debug.h"
#include "platform/tween/Tween.h"
#include "src/ui/AnimationEases.h"
#include "src/ui/UiTweens.h"

namespace Vexo::UI {
namespace {
Tween Fade(CanvasGroup* group, float alpha, float duration) {
    return WithEase(DOFade(group, alpha, duration), AnimationEases::Instance()->Ease1);
}
}  // namespace

void LoadingSectionUI::StartFlow(std::function<void()> onComplete) {
    SplashComplete = std::move(onComplete);
    Ref<LoadingSectionUI> self(this);
    // The controller has just hidden this view, so the delay runs as a tween call and the
    // coroutine starts once the view is active.
    Tween::DelayedCall(0.1f, [self] {
        if (!self) return;
        self->gameObject()->SetActive(true);
        self->StartCoroutine(self->Intro());
    });
}

bool LoadingSectionUI::VideoPrepared() const {
    return pellixVideo && pellixVideo->isPrepared();
}

Routine LoadingSectionUI::Intro() {
    co_await FixedStep();
    if (pellixBrand) pellixBrand->alpha = 0;
    if (pellixVideo) {
        pellixVideo->Play();
        pellixVideo->SetTime(0);
    } else {
        Debug::LogError("LoadingSectionUI has no intro video; going on without it.");
    }
    // No time-out: the intro waits for its video however long it takes.
    while (pellixVideo && !VideoPrepared()) co_await EndOfFrame();
    co_await FixedStep();
    Fade(pellixBrand, 1, 0.5f);
    // Fade does not hold up the coroutine, so these 2 s include the 0.5 s fade-in and leave 1.5 s
    // at full brightness.
    co_await Seconds(2);
    Fade(pellixBrand, 0, 1);
    // Covers the 1 s fade-out and a pause of 0.2 s before the next brand.
    co_await Seconds(1.2);
    Fade(torvaneBrand, 1, 0.5f);
    TorvaneAppeared.Invoke();
    co_await Seconds(2);
    Ref<LoadingSectionUI> self(this);
    Fade(torvaneBrand, 0, 1).OnComplete([self] {
        if (self && self->SplashComplete) self->SplashComplete();
    });
}

void LoadingSectionUI::Update() {
    // The player may have no texture at first or change it later, so this is checked per frame and
    // assigned only when it differs.
    if (pellixVideo && pellixVideoImage && pellixVideo->texture() &&
        pellixVideoImage->texture != pellixVideo->texture())
        pellixVideoImage->texture = pellixVideo->texture();
}

}  // namespace Vexo::UI
