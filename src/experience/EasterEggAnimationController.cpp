/*
 * Runs three secret props that share one latch, messageUpdated, which the base SendMessage sets
 * and the base Reset clears. An override of Reset has to call the base version, or later finds
 * stay unreported. Effects still play on each Action, since the latch stops only the report.
 */
#include "src/experience/EasterEggAnimationController.h"

#include "src/experience/PuckAnimation.h"
#include "src/experience/SceneFlowManager.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani {

using Storage::Experience1Actions;

void EasterEggAnimationController::SendMessage(Experience1Actions action) {
    if (messageUpdated) return;
    // Set before the lookup below, so a find made while no flow manager exists still uses up the
    // report until Reset.
    messageUpdated = true;
    if (SceneFlowManager* flow = SceneFlowManager::Find())
        flow->OnActionComplete(
            Storage::LocalStorageManager::Instance()->ExperienceData().experience1, action,
            "experience.secretFound", false, true);
}

void ArmAnimationControllerSC1::Action() {
    SendMessage(Experience1Actions::Action3);
    if (auto* p = ArmParticles.get()) p->Emit(30);
    if (auto* p = SparkParticles.get()) p->Emit(20);
    detail::Restart(audioSource.get());
}

void ArmAnimationControllerSC1::Reset() {
    EasterEggAnimationController::Reset();
    if (auto* a = audioSource.get()) a->Stop();
}

void PuckAnimationControllerSC1::Action() {
    SendMessage(Experience1Actions::Action4);
    BountyPuckAnimationController* puck = PuckAnimationController.get();
    if (!puck) return;
    // Close is the one state that leads to opening; whatever else State() returns, the puck is
    // closed.
    if (puck->State() == HologramAnimationState::Close)
        puck->AnimateOpen(0.5f, 0, false);
    else
        puck->AnimateClose(0.5f, 0, false, false);
}

void PuckAnimationControllerSC1::Reset() {
    EasterEggAnimationController::Reset();
    if (auto* puck = PuckAnimationController.get()) puck->AnimateClose(0.5f, 0, false, true);
}

void StepsAnimationControllerSC1::Action() {
    SendMessage(Experience1Actions::Action4);
    detail::Restart(audioSource.get());
}

void StepsAnimationControllerSC1::Reset() {
    EasterEggAnimationController::Reset();
    if (auto* a = audioSource.get()) a->Stop();
}

}  // namespace Vexo::Kestrani
