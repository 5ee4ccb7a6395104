#pragma once
// What the child figures of the campfire and the cliff share: every trigger set or cleared on
// the figure's animator is mirrored on a second one (a prop moving in step), both stories go
// Action1 → "Action1Loop" → Action2 → "FinalLoop", and the secrets are switched on each time
// the figure settles into either loop (also when the ending was already counted), so a secret
// that played its own little scene in between is tappable again.
#include <memory>
#include <span>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/PuckAnimation.h"
#include "src/storage/ExperienceBase.h"

namespace Vexo::Kestrani {

class ChildAnimationController : public CharacterAnimationController {
public:
    Ref<Animator> AuxAnimator;
    Ref<AudioSource> ActionAudioSource;
    float TimeOutEndLoop = 5;
    Coroutine endFlow;
    bool finalSet = false;

    void SetAnimationState(int state) { SetState(static_cast<AnimationStates>(state), 0, true); }
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo) override;

    // Animation events.
    void PlaySound(std::shared_ptr<const AudioClip> clip);
    void PlayAudioSource();

protected:
    void SetTrigger(const std::string& name);
    void ResetTriggers(std::span<const std::string_view> names);
    // The report of story step `action` (1 to 3) on the scene's stored record.
    virtual void Report(int action, const char* messageKey, bool complete) = 0;
    virtual const char* LogName() const = 0;
    void StopActionAudio() {
        if (AudioSource* a = ActionAudioSource.get()) a->Stop();
    }

private:
    Routine EndingTimer();
};

// Fades a source's volume to `volume` over `time` (its earlier fades killed first); with
// `stopAtEnd` the source stops once silent.
void FadeVolume(AudioSource* source, float volume, float time, bool stopAtEnd);

// The once-per-playthrough report of a secret of the scene whose record is given.
template <class TAction>
void ReportSecret(EasterEggAnimationController& prop, Storage::ExperienceBase& record,
                  TAction action);

}  // namespace Vexo::Kestrani
