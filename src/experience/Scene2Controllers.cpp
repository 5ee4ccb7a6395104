/*
 * Plays the second scene's story on the child character and handles its arm, detonator and puck
 * secrets. SetCurrentState sets animator triggers and reports finished actions to the scene flow;
 * the animator comes back through OnStateEnter, which enables the next action on "PramLoop" and
 * completes the story on "FinalLoop". Reaching the end also starts the detonator, which ignores
 * its Action until then. Progress and secrets are all reported against one stored record.
 */
#include "src/experience/Scene2Controllers.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeRegistry.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/PuckAnimation.h"
#include "src/experience/SceneFlowManagerSC2.h"
#include "src/experience/StoryHelpers.h"
#include "src/experience/TerrainAnimationController.h"
#include "src/render/GraphicsConfig.h"
#include "src/render/HologramEffectController.h"
#include "src/render/LightingConfig.h"
#include "src/render/OcclusionImageConfig.h"

namespace Vexo::Kestrani {

using Storage::Experience2Actions;

namespace {
// Returns a reference, so the flow works on the stored record itself and not on a copy.
Storage::ExperienceBase& Record() {
    return detail::StoredExperiences().experience2;
}
}  // namespace

void KestraniChildAnimationControllerSC2::Init() {
    if (AudioSource* loop = LoopAudioSource.get()) {
        loop->Stop();
        loop->Play();
    }
}

void KestraniChildAnimationControllerSC2::OnDisable() {
    detail::StopAudio(LoopAudioSource.get());
    detail::StopAudio(ActionAudioSource.get());
}

void KestraniChildAnimationControllerSC2::PlaySound(std::shared_ptr<const AudioClip> clip) {
    detail::PlayOnce(ActionAudioSource.get(), std::move(clip));
}

Routine KestraniChildAnimationControllerSC2::SetCurrentState(AnimationStates state, float delay) {
    if (!animator) co_return;
    if (delay > 0) co_await Seconds(delay);
    // Fetched again after the wait, since the animator may have been destroyed in the meantime.
    Animator* a = animator.get();
    if (!a) co_return;
    Animator* pram = AuxAnimator.get();
    // Clears leftovers before the new trigger is set, so an earlier request cannot fire a
    // transition later on.
    detail::ClearTriggers(a, pram, CleanStates);
    SceneFlowManager* flow = SceneFlowManager::Find();
    if (!flow) co_return;
    switch (state) {
        case AnimationStates::Start:
            detail::SetTrigger(a, pram, "StartLoop");
            // Lets the next "FinalLoop" count as a new ending.
            finalSet = false;
            break;
        case AnimationStates::Action1:
            detail::SetTrigger(a, pram, "Up");
            PlaySound(UpAudio);
            finalSet = false;
            // Reported as the trigger is set, without waiting for the animation to finish.
            flow->OnActionComplete(Record(), Experience2Actions::Action1, "experience.nextUnlocked",
                                   false, false);
            break;
        case AnimationStates::Action2:
            detail::SetTrigger(a, pram, "Open");
            finalSet = false;
            flow->OnActionComplete(Record(), Experience2Actions::Action2, "experience.nextUnlocked",
                                   false, false);
            break;
        default:
            detail::SetTrigger(a, pram, "Reset");
            break;
    }
}

void KestraniChildAnimationControllerSC2::OnStateEnter(Animator&,
                                                       const AnimatorStateInfo& stateInfo) {
    Debug::Log("[KestraniChildAnimationControllerSC2] enter " + stateInfo.name);
    SceneFlowManager* flow = SceneFlowManager::Find();
    if (!flow) return;
    if (stateInfo.IsName("PramLoop")) {
        // Only the first pass moves the flow from action 0 to 1; entering the loop again later
        // changes nothing.
        if (flow->currentActionEnabled == 0) {
            flow->EnableEasterEggs();
            flow->currentActionEnabled = 1;
            flow->EnableCurrentAction();
        }
    } else if (stateInfo.IsName("FinalLoop")) {
        // The state can be entered more than once; without this the completion would be reported
        // again and the detonator restarted.
        if (finalSet) return;
        if (flow->AutoResetScene) {
            // Drops a timer from an earlier ending, which could otherwise reset the scene too
            // soon.
            StopCoroutine(endFlow);
            endFlow = StartCoroutine(EndingTimer());
        }
        flow->OnActionComplete(Record(), Experience2Actions::Action3, "experience.complete", true,
                               false);
        flow->EnableEasterEggs();
        if (auto* detonator = DetonatorController.get()) detonator->StartDetonator();
        finalSet = true;
    } else {
        // Secrets are switched off during the other animation states and come back with the loops.
        flow->DisableEasterEggs();
    }
}

Routine KestraniChildAnimationControllerSC2::EndingTimer() {
    co_await Seconds(TimeOutEndLoop);
    // Looked up after the wait, because the flow may be gone by then.
    if (SceneFlowManager* flow = SceneFlowManager::Find()) flow->SceneReset(true);
}

void ArmAnimationControllerSC2::SendMessage() {
    detail::ReportSecret(*this, Record(), Experience2Actions::Action3);
}

void ArmAnimationControllerSC2::Action() {
    SendMessage();
    if (auto* p = ArmParticles.get()) p->Emit(30);
    if (auto* p = SparkParticles.get()) p->Emit(20);
    detail::Restart(audioSource.get());
}

void ArmAnimationControllerSC2::Reset() {
    EasterEggAnimationController::Reset();
    detail::StopAudio(audioSource.get());
}

void DetonatorAnimationControllerSC2::SendMessage() {
    detail::ReportSecret(*this, Record(), Experience2Actions::Action4);
}

void DetonatorAnimationControllerSC2::StartDetonator() {
    // Opens the gate in Action; until the story's end has called this, the detonator does not
    // react.
    isActive = true;
    if (AudioSource* source = audioSource.get()) {
        source->Stop();
        source->SetClip(LoopAudio);
        source->SetLoop(true);
        source->Play();
    }
    SetLight(LightState::On);
}

void DetonatorAnimationControllerSC2::Action() {
    if (!isActive) return;
    SendMessage();
    detail::PlayOnce(audioSource.get(), DeactivateAudio);
    // A repeated Action restarts the delay instead of leaving two calls pending.
    lightOff_.Kill();
    // The call captures a reference to the light and not this object, and checks it when the delay
    // is over, so either may be destroyed before that.
    Ref<LightEffects> light = DetonatorLight;
    lightOff_ = Tween::DelayedCall(kLightOffDelay, [light] {
        if (LightEffects* l = light.get()) l->State = LightState::Off;
    });
}

void DetonatorAnimationControllerSC2::Reset() {
    EasterEggAnimationController::Reset();
    isActive = false;
    // A call left pending could switch the light off again after a new StartDetonator.
    lightOff_.Kill();
    detail::StopAudio(audioSource.get());
    SetLight(LightState::Off);
}

void DetonatorAnimationControllerSC2::OnDisable() {
    detail::StopAudio(audioSource.get());
}

void PuckAnimationControllerSC2::SendMessage() {
    detail::ReportSecret(*this, Record(), Experience2Actions::Action4);
}

void PuckAnimationControllerSC2::Action() {
    SendMessage();
    // Closing the puck also counts as an action, so the secret is reported on each toggle and not
    // just on opening.
    TogglePuck(PuckAnimationController.get());
}

void PuckAnimationControllerSC2::Reset() {
    EasterEggAnimationController::Reset();
    // Does nothing if the puck is already closed; otherwise it fades out without the closing
    // sound.
    ClosePuckSilently(PuckAnimationController.get());
}

void RegisterScene2Types() {
    // Components and methods are registered under these strings, so a renamed class or method must
    // keep its string or have all uses of it changed too.
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<SceneFlowManagerSC2>("SceneFlowManagerSC2");
    r.RegisterComponent<SceneConfigSC2>("SceneConfigSC2");
    r.RegisterComponent<KestraniChildAnimationControllerSC2>("KestraniChildAnimationControllerSC2");
    r.RegisterComponent<ArmAnimationControllerSC2>("ArmAnimationControllerSC2");
    r.RegisterComponent<DetonatorAnimationControllerSC2>("DetonatorAnimationControllerSC2");
    r.RegisterComponent<PuckAnimationControllerSC2>("PuckAnimationControllerSC2");
    using Child = KestraniChildAnimationControllerSC2;
    // These three make the child's methods callable by name; the template arguments after Child
    // give the parameter type, and PlayOpen takes none.
    r.RegisterMethod<Child, int>("SetAnimationState", &Child::SetAnimationState);
    r.RegisterMethod<Child, std::shared_ptr<const AudioClip>>("PlaySound", &Child::PlaySound);
    r.RegisterMethod<Child>("PlayOpen", &Child::PlayOpen);
}

}  // namespace Vexo::Kestrani
