#pragma once
// Small pieces the per-scene story controllers share: triggers set on a character and the prop
// animated in step with it, the one-shot action sound, and the once-per-playthrough report of a
// secret prop. Main thread only.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "src/experience/SceneFlowManager.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani::detail {

// Clears every trigger of `names` on the character and on its mirrored prop (when set).
inline void ClearTriggers(Animator* character, Animator* aux,
                          std::span<const std::string_view> names) {
    for (Animator* a : {character, aux})
        if (a)
            for (std::string_view name : names) a->ResetTrigger(std::string(name));
}

inline void SetTrigger(Animator* character, Animator* aux, const std::string& name) {
    for (Animator* a : {character, aux})
        if (a) a->SetTrigger(name);
}

// The clips' sound entry point: the source stops, stops looping, and plays `clip` when given.
inline void PlayOnce(AudioSource* source, std::shared_ptr<const AudioClip> clip) {
    if (!source) return;
    source->Stop();
    source->SetLoop(false);
    if (!clip) return;
    source->SetClip(std::move(clip));
    source->Play();
}

inline void StopAudio(AudioSource* source) {
    if (source) source->Stop();
}

// Reports a secret the first time in a playthrough; the flow decides whether it is announced.
template <class TAction>
void ReportSecret(EasterEggAnimationController& prop, Storage::ExperienceBase& record,
                  TAction action) {
    if (prop.messageUpdated) return;
    prop.messageUpdated = true;
    if (SceneFlowManager* flow = SceneFlowManager::Find())
        flow->OnActionComplete(record, action, "experience.secretFound", false, true);
}

inline Storage::ExperienceData& StoredExperiences() {
    return Storage::LocalStorageManager::Instance()->ExperienceData();
}

}  // namespace Vexo::Kestrani::detail
