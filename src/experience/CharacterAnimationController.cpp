/*
 * Moves the figure between animation states and reports its progress to the scene's flow manager.
 * SetState records the wanted state and starts SetCurrentState, which waits out the delay and sets
 * the animator's trigger. The animator's own state changes come back through
 * CharacterAnimationBehaviour to the controller on the same object, where OnStateEnter switches
 * the light and easter eggs and completes the last action. The finalSet flag links the two
 * directions: triggers clear it, and the final loop sets it.
 */
#include "src/experience/CharacterAnimationController.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "src/experience/SceneFlowManager.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani {

using Storage::Experience1Actions;

void CharacterAnimationController::SetState(AnimationStates state, float delay, bool forceState) {
    Animator* a = animator.get();
    // A request for an inactive figure is dropped before currentState changes, so the same state
    // can be asked for again later without forceState.
    if (!a || !a->gameObject()->activeInHierarchy()) return;
    if (state == currentState && !forceState) return;
    previousState = currentState;
    currentState = state;
    // A newer state replaces one still waiting out its delay. This also ends other routines on
    // this component, including a running EndingTimer.
    StopAllCoroutines();
    StartCoroutine(SetCurrentState(state, delay));
}

void CharacterAnimationBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo& state,
                                               int) {
    if (auto* c = animator.GetComponent<CharacterAnimationController>())
        c->OnStateEnter(animator, state);
}

void CharacterAnimationBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo& state,
                                              int) {
    if (auto* c = animator.GetComponent<CharacterAnimationController>())
        c->OnStateExit(animator, state);
}

namespace {
Storage::ExperienceBase& Record() {
    // A reference into the stored data rather than a copy, fetched again for each report.
    return Storage::LocalStorageManager::Instance()->ExperienceData().experience1;
}
}  // namespace

Routine KestraniAnimationControllerSC1::SetCurrentState(AnimationStates state, float delay) {
    if (!animator) co_return;
    if (delay > 0) co_await Seconds(delay);
    // Looked up again because the animator may have gone during the delay.
    Animator* a = animator.get();
    if (!a) co_return;
    // Triggers left from an earlier request are reset first, so they cannot compete with the one
    // set below.
    for (std::string_view trigger : CleanStates) a->ResetTrigger(std::string(trigger));
    SetFobLight(LightState::Off);
    // The figure moves whether or not a flow manager listens; only the reports need one.
    SceneFlowManager* flow = SceneFlowManager::Find();
    const auto report = [flow](Experience1Actions action) {
        if (flow) flow->OnActionComplete(Record(), action, "experience.nextUnlocked", false, false);
    };
    switch (state) {
        case AnimationStates::Start:
            a->SetTrigger("StartLoop");
            finalSet = false;
            break;
        case AnimationStates::Action1:
            a->SetTrigger("PreScan");
            finalSet = false;
            report(Experience1Actions::Action1);
            break;
        case AnimationStates::Action2:
            SetFobLight(LightState::On);
            finalSet = false;
            a->SetTrigger("Scan");
            report(Experience1Actions::Action2);
            break;
        // Here finalSet is left alone, so a reset does not by itself allow the final report to be
        // made again.
        default:
            a->SetTrigger("Reset");
            break;
    }
}

void KestraniAnimationControllerSC1::OnStateEnter(Animator&, const AnimatorStateInfo& stateInfo) {
    Debug::Log("[KestraniAnimationControllerSC1] enter " + stateInfo.name);
    SceneFlowManager* flow = SceneFlowManager::Find();
    if (!flow) return;
    if (stateInfo.IsName("ScanLoop")) {
        SetFobLight(LightState::Off);
        // Only the first scan loop with the count at 0 enables the action; later entries just turn
        // the light off.
        if (flow->currentActionEnabled == 0) {
            flow->EnableEasterEggs();
            flow->currentActionEnabled = 1;
            flow->EnableCurrentAction();
        }
    } else if (stateInfo.IsName("FinalLoop")) {
        // The state can be entered repeatedly; the ending is timed and reported once until Start,
        // Action1 or Action2 clears the flag.
        if (finalSet) return;
        if (flow->AutoResetScene) {
            // An earlier timer is stopped first, so no two of them reset the scene.
            StopCoroutine(endFlow);
            endFlow = StartCoroutine(EndingTimer());
        }
        flow->OnActionComplete(Record(), Experience1Actions::Action3, "experience.complete", true,
                               false);
        flow->EnableEasterEggs();
        finalSet = true;
    } else if (stateInfo.IsName("ArmDownToEnd")) {
        SetFobLight(LightState::Off);
    } else {
        flow->DisableEasterEggs();
    }
}

Routine KestraniAnimationControllerSC1::EndingTimer() {
    co_await Seconds(TimeOutEndLoop);
    // The flow manager is looked up after the wait, as the one present at the start may have gone.
    if (SceneFlowManager* flow = SceneFlowManager::Find()) flow->SceneReset(true);
}

}  // namespace Vexo::Kestrani
