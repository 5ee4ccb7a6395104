/*
 * Alternates between two child sources: each new clip starts on the one that is not mainSource
 * while the other fades out. currentClip guards against restarting the clip that already plays.
 */
#include "src/audio/CrossFadeAudioSource.h"

#include "platform/engine/GameObject.h"

namespace Vexo::Audio {

void CrossFadeAudioSource::Start() {
    EnsureSources();
}

FadingAudioSource* CrossFadeAudioSource::MakeSource(const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(transform(), false);
    auto* fading = go->AddComponent<FadingAudioSource>();
    if (AudioSource* s = fading->Source()) {
        s->playOnAwake = false;
        s->SetLoop(true);
        if (mixerGroup) s->SetOutputGroup(mixerGroup);
    }
    return fading;
}

bool CrossFadeAudioSource::EnsureSources() {
    if (sourceA && sourceB) return true;
    // While the object is inactive no sources are made, and Play gives up before recording the
    // clip, so the same clip can be requested again later.
    if (!gameObject()->activeInHierarchy()) return false;
    if (!sourceA) sourceA = MakeSource("Source A");
    if (!sourceB) sourceB = MakeSource("Source B");
    if (!mainSource) mainSource = sourceA;
    return true;
}

void CrossFadeAudioSource::Play(std::shared_ptr<const AudioClip> clip) {
    if (clip == currentClip) return;
    if (!clip) {
        FadeOut();
        return;
    }
    if (!EnsureSources()) return;
    currentClip = clip;
    Ref<FadingAudioSource> previous = mainSource;
    // On the very first call mainSource is A, so the clip starts on B.
    mainSource = previous == sourceA ? sourceB : sourceA;
    mainSource->Play(std::move(clip));
    // Also replaces a fade-out still running on this source from an earlier switch.
    mainSource->Fade(0, 1, 1);
    if (previous) previous->FadeOut();
}

void CrossFadeAudioSource::Stop() {
    currentClip.reset();
    if (sourceA) sourceA->Stop();
    if (sourceB) sourceB->Stop();
}

void CrossFadeAudioSource::FadeOut() {
    // Forgetting the clip lets the same one be played again after a fade-out.
    currentClip.reset();
    if (mainSource) mainSource->FadeOut();
}

}  // namespace Vexo::Audio
