/*
 * Drives the scene flow from the child figure's animator: entering a state enables the action,
 * reports the ending or switches the secrets. Flags on the figure, the flow and each secret's prop
 * keep one-time steps from repeating when a state is entered or a secret is tapped again. Sounds
 * and fades act on audio sources held by weak handles that are checked before use.
 */
#include "src/scenes/ChildStory.h"

#include "platform/engine/Debug.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "src/experience/PuckAnimation.h"
#include "src/experience/SceneFlowManager.h"

namespace Vexo::Kestrani {

void FadeVolume(AudioSource* source, float volume, float time, bool stopAtEnd) {
    if (!source) return;
    // Finds earlier fades by the target set below; without that, two tweens would write the same
    // volume.
    TweenRunner::KillTarget(source);
    // The callbacks hold this handle rather than the raw pointer, since the source may be
    // destroyed during the fade.
    Ref<AudioSource> s(source);
    Tween t = Tween::To([s] { return s ? s->volume : 0.f; },
                        [s](float v) {
                            if (s) s->SetVolume(v);
                        },
                        volume, time);
    t.SetTarget(source).SetEase(Ease::Linear);
    if (stopAtEnd)
        t.OnComplete([s] {
            if (s) s->Stop();
        });
}

void ChildAnimationController::SetTrigger(const std::string& name) {
    if (Animator* a = animator.get()) a->SetTrigger(name);
    if (Animator* aux = AuxAnimator.get()) aux->SetTrigger(name);
}

void ChildAnimationController::ResetTriggers(std::span<const std::string_view> names) {
    for (std::string_view n : names) {
        const std::string name(n);
        if (Animator* a = animator.get()) a->ResetTrigger(name);
        if (Animator* aux = AuxAnimator.get()) aux->ResetTrigger(name);
    }
}

void ChildAnimationController::OnStateEnter(Animator&, const AnimatorStateInfo& stateInfo) {
    Debug::Log(std::string("[") + LogName() + "] enter " + stateInfo.name);
    SceneFlowManager* flow = SceneFlowManager::Find();
    if (!flow) return;
    if (stateInfo.IsName("Action1Loop")) {
        // Enables the action only on the first arrival; coming back from a secret finds 1 here and
        // only switches the secrets on again.
        if (flow->currentActionEnabled == 0) {
            flow->currentActionEnabled = 1;
            flow->EnableCurrentAction();
        }
        flow->EnableEasterEggs();
    } else if (stateInfo.IsName("FinalLoop")) {
        // Entering the final loop again neither reports twice nor restarts the running reset
        // timer.
        if (!finalSet) {
            if (flow->AutoResetScene) {
                StopCoroutine(endFlow);
                endFlow = StartCoroutine(EndingTimer());
            }
            Report(3, "experience.complete", true);
            finalSet = true;
        }
        flow->EnableEasterEggs();
    } else {
        // Every other state, the action clips included, keeps the secrets off until a loop is
        // reached.
        flow->DisableEasterEggs();
    }
}

void ChildAnimationController::PlaySound(std::shared_ptr<const AudioClip> clip) {
    AudioSource* a = ActionAudioSource.get();
    if (!a) return;
    a->Stop();
    a->SetLoop(false);
    // A null clip silences the source but leaves its old clip set, which PlayAudioSource would
    // then play.
    if (!clip) return;
    a->SetClip(std::move(clip));
    a->Play();
}

void ChildAnimationController::PlayAudioSource() {
    if (AudioSource* a = ActionAudioSource.get()) {
        a->Stop();
        a->Play();
    }
}

Routine ChildAnimationController::EndingTimer() {
    co_await Seconds(TimeOutEndLoop);
    // Looked up after the wait, as the manager may be gone by then.
    if (SceneFlowManager* flow = SceneFlowManager::Find()) flow->SceneReset(true);
}

template <class TAction>
void ReportSecret(EasterEggAnimationController& prop, Storage::ExperienceBase& record,
                  TAction action) {
    if (prop.messageUpdated) return;
    // Set before the report, so a repeated call returns early even if no flow manager was found.
    prop.messageUpdated = true;
    if (SceneFlowManager* flow = SceneFlowManager::Find())
        flow->OnActionComplete(record, action, "experience.secretFound", false, true);
}
// The template's body is visible only here, so each action enum needs its own instantiation or its
// callers fail to link.
template void ReportSecret(EasterEggAnimationController&, Storage::ExperienceBase&,
                           Storage::Experience4Actions);
template void ReportSecret(EasterEggAnimationController&, Storage::ExperienceBase&,
                           Storage::Experience5Actions);

}  // namespace Vexo::Kestrani
