/*
 * Plays the campfire figure's states and its three secrets. SetCurrentState sets one animator
 * trigger per state and reports story steps to the scene flow; the small forwarding methods,
 * called by animation events, pass on to the fire and bird controllers and skip one that isn't
 * wired. The secrets each report their own action on the same stored record, then play their
 * effect.
 */
#include "src/scenes/sc4/CampfireStory.h"

#include "src/experience/SceneFlowManager.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani {

using Storage::Experience4Actions;

namespace {
// The stored progress record for this scene, shared by the figure's reports and the three secrets.
Storage::ExperienceBase& Scene4() {
    return Storage::LocalStorageManager::Instance()->ExperienceData().experience4;
}
}  // namespace

// Action numbers start at 1 and the enum value is one less: action 2 is cast from 1. Without a
// scene flow nothing is reported.
void KestraniChildAnimationControllerSC4::Report(int action, const char* messageKey,
                                                 bool complete) {
    if (SceneFlowManager* flow = SceneFlowManager::Find())
        flow->OnActionComplete(Scene4(), static_cast<Experience4Actions>(action - 1), messageKey,
                               complete, false);
}

Routine KestraniChildAnimationControllerSC4::SetCurrentState(AnimationStates state, float delay) {
    if (!animator) co_return;
    if (delay > 0) co_await Seconds(delay);
    // The animator can go away during the wait, so it is checked again.
    if (!animator) co_return;
    // Clears triggers still waiting from an earlier request, which could otherwise fire after this
    // one.
    ResetTriggers(CleanStates);
    switch (state) {
        case AnimationStates::Start:
            SetTrigger("StartLoop");
            finalSet = false;
            break;
        case AnimationStates::Action1:
            SetTrigger("Action1");
            finalSet = false;
            Report(1, "experience.nextUnlocked", false);
            break;
        case AnimationStates::Action2:
            SetTrigger("Action2");
            finalSet = false;
            Report(2, "experience.nextUnlocked", false);
            break;
        case AnimationStates::Action3:
            // The birds once more: a secret's little scene, neither a story step nor an ending.
            SetTrigger("Birds");
            break;
        // Other states cut the fire at once through ResetFire, with no fade as in StopFire.
        default:
            SetTrigger("Reset");
            ResetFire();
            break;
    }
}

void KestraniChildAnimationControllerSC4::Start() {
    CharacterAnimationController::Start();
    // The birds begin with stopped emitters and their lights off.
    ResetParticles();
}

void KestraniChildAnimationControllerSC4::OnDisable() {
    // Goes to the fire controller directly, so the easter egg switch in this class's own StopFire
    // isn't touched.
    if (FireControllerSC4* fire = FireController.get()) fire->StopFire();
    StopActionAudio();
    ResetParticles();
}

void KestraniChildAnimationControllerSC4::StartParticle(int index) {
    if (auto* birds = DartflockController.get()) birds->Play(index);
}
void KestraniChildAnimationControllerSC4::StopParticle(int index) {
    if (auto* birds = DartflockController.get()) birds->Stop(index);
}
void KestraniChildAnimationControllerSC4::ResetParticles() {
    if (auto* birds = DartflockController.get()) birds->Reset();
}
void KestraniChildAnimationControllerSC4::ForceParticles() {
    if (auto* fire = FireController.get()) fire->StartForceParticles();
}
void KestraniChildAnimationControllerSC4::ForceSound() {
    if (auto* fire = FireController.get()) fire->ForceSound();
}
void KestraniChildAnimationControllerSC4::StartFlames() {
    if (auto* fire = FireController.get()) fire->StartFlames();
}
void KestraniChildAnimationControllerSC4::StopFlames() {
    if (auto* fire = FireController.get()) fire->StopFlames();
}
void KestraniChildAnimationControllerSC4::StartFire() {
    if (auto* fire = FireController.get()) fire->StartFire();
    if (DisableEasterEggesOnFire)
        if (SceneFlowManager* flow = SceneFlowManager::Find()) flow->DisableEasterEggs();
}
void KestraniChildAnimationControllerSC4::StopFire() {
    if (auto* fire = FireController.get()) fire->StopFire();
    // Undoes the switch made in StartFire, under the same flag.
    if (DisableEasterEggesOnFire)
        if (SceneFlowManager* flow = SceneFlowManager::Find()) flow->EnableEasterEggs();
}
void KestraniChildAnimationControllerSC4::ResetFire() {
    if (auto* fire = FireController.get()) fire->Reset();
}

void ArmAnimationControllerSC4::Action() {
    // Reported first, so the secret is passed on even when no figure is wired.
    ReportSecret(*this, Scene4(), Experience4Actions::Action5);
    if (auto* figure = AnimationController.get()) figure->SetAnimationState(3);
}

void NecklaceAnimationControllerSC4::Action() {
    ReportSecret(*this, Scene4(), Experience4Actions::Action6);
    detail::Restart(audioSource.get());
}
void NecklaceAnimationControllerSC4::Reset() {
    EasterEggAnimationController::Reset();
    if (auto* a = audioSource.get()) a->Stop();
}
// Stops the charm's sound on disable without running the full Reset.
void NecklaceAnimationControllerSC4::OnDisable() {
    if (auto* a = audioSource.get()) a->Stop();
}

void PuckAnimationControllerSC4::Action() {
    ReportSecret(*this, Scene4(), Experience4Actions::Action4);
    TogglePuck(PuckAnimationController.get());
}
void PuckAnimationControllerSC4::Reset() {
    EasterEggAnimationController::Reset();
    ClosePuckSilently(PuckAnimationController.get());
}

}  // namespace Vexo::Kestrani
