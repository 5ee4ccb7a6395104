/*
 * Runs the effects and progress reports of one scene: a jetpack, an animated child figure and
 * three secrets. A state request sets an animator trigger and, for the two story actions, reports
 * to the scene flow. Animation events then reach the figure's jetpack methods, which forward to
 * the jetpack controller when one is assigned. The secrets take a separate path, reporting against
 * the same stored scene record before playing their own effects.
 */
#include "src/scenes/sc5/FirstFlightStory.h"

#include "platform/tween/TweenRunner.h"
#include "src/experience/PuckAnimation.h"
#include "src/experience/SceneFlowManager.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani {

using Storage::Experience5Actions;

namespace {
// Requires the storage singleton to exist; the reference leads into the stored record itself, not
// a copy.
Storage::ExperienceBase& Scene5() {
    return Storage::LocalStorageManager::Instance()->ExperienceData().experience5;
}
}  // namespace

void JeckpackAnimationController::TurnOn() {
    for (const auto& p : JetpackParticles)
        if (p) p->Play();
    for (const auto& l : Lights)
        if (l) l->FadeLight(1, FadeLightTime, FadeLightDelay, nullptr);
    if (AudioSource* a = ActionAudioSource.get()) {
        a->Play();
        FadeVolume(a, AudioVolume, AudioFadeInTime, false);
    }
}

// Leaves the dust alone, so a caller that wants everything off also calls DustOff, as StopJeckpack
// does.
void JeckpackAnimationController::TurnOff() {
    for (const auto& p : JetpackParticles)
        if (p) p->Stop();
    for (const auto& l : Lights)
        if (l) l->FadeLight(0, FadeLightTime, FadeLightDelay, nullptr);
    FadeVolume(ActionAudioSource.get(), 0, AudioFadeOutTime, true);
}

void JeckpackAnimationController::DustOn() {
    for (const auto& p : DustParticles)
        if (p) p->Play();
}

void JeckpackAnimationController::DustOff() {
    for (const auto& p : DustParticles)
        if (p) p->Stop();
}

void JeckpackAnimationController::Reset() {
    for (const auto& p : JetpackParticles)
        if (p) p->Stop();
    // Zero time and zero delay bypass FadeLightTime and FadeLightDelay, so the lights do not
    // linger through a reset.
    for (const auto& l : Lights)
        if (l) l->FadeLight(0, 0, 0, nullptr);
    DustOff();
    // A reset in mid-flight must not leave the roar looping over a cold jetpack.
    if (AudioSource* a = ActionAudioSource.get()) {
        // A volume fade may still be running on this source; it is killed first so it cannot go on
        // changing the volume after the stop.
        TweenRunner::KillTarget(a);
        a->Stop();
    }
}

void JeckpackAnimationController::OnDestroy() {
    if (AudioSource* a = ActionAudioSource.get()) TweenRunner::KillTarget(a);
}

void KestraniChildAnimationControllerSC5::Report(int action, const char* messageKey,
                                                 bool complete) {
    // Callers count actions from 1 while the enum value passed on counts from 0: action 2 becomes
    // value 1. Without a flow manager the report is dropped.
    if (SceneFlowManager* flow = SceneFlowManager::Find())
        flow->OnActionComplete(Scene5(), static_cast<Experience5Actions>(action - 1), messageKey,
                               complete, false);
}

Routine KestraniChildAnimationControllerSC5::SetCurrentState(AnimationStates state, float delay) {
    if (!animator) co_return;
    if (delay > 0) co_await Seconds(delay);
    // Checked again because the animator can disappear during the wait.
    if (!animator) co_return;
    // A trigger left unconsumed by an earlier request would otherwise still be pending beside the
    // new one.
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
        // Any other state falls back to the reset trigger, reports nothing and leaves finalSet as
        // it was.
        default:
            SetTrigger("Reset");
            break;
    }
}

void KestraniChildAnimationControllerSC5::Start() {
    CharacterAnimationController::Start();
    ResetJeckpack();
}

void KestraniChildAnimationControllerSC5::OnDisable() {
    StopActionAudio();
    ResetJeckpack();
}

void KestraniChildAnimationControllerSC5::StartJeckpack() {
    if (auto* j = JeckpackController.get()) j->TurnOn();
    StartDust();
}
void KestraniChildAnimationControllerSC5::StopJeckpack() {
    if (auto* j = JeckpackController.get()) j->TurnOff();
    StopDust();
}
void KestraniChildAnimationControllerSC5::StartDust() {
    if (auto* j = JeckpackController.get()) j->DustOn();
}
void KestraniChildAnimationControllerSC5::StopDust() {
    if (auto* j = JeckpackController.get()) j->DustOff();
}
void KestraniChildAnimationControllerSC5::ResetJeckpack() {
    if (auto* j = JeckpackController.get()) j->Reset();
}

void ArmAnimationControllerSC5::Action() {
    // Reported first, so the secret counts even when the particles or the sound are not assigned.
    ReportSecret(*this, Scene5(), Experience5Actions::Action5);
    if (auto* p = ShineParticles.get()) p->Emit(30);
    detail::Restart(audioSource.get());
}
void ArmAnimationControllerSC5::Reset() {
    EasterEggAnimationController::Reset();
    if (auto* a = audioSource.get()) a->Stop();
}

void HelmetAnimationControllerSC5::Action() {
    ReportSecret(*this, Scene5(), Experience5Actions::Action6);
    detail::Restart(audioSource.get());
}
void HelmetAnimationControllerSC5::Reset() {
    EasterEggAnimationController::Reset();
    if (auto* a = audioSource.get()) a->Stop();
}
void HelmetAnimationControllerSC5::OnDisable() {
    if (auto* a = audioSource.get()) a->Stop();
}

void PuckAnimationControllerSC5::Action() {
    ReportSecret(*this, Scene5(), Experience5Actions::Action4);
    // An intact puck only toggles; the particles, the brief opening and the sound below belong to
    // the broken one.
    if (!IsBroken) {
        TogglePuck(PuckAnimationController.get());
        return;
    }
    for (const auto& p : PuckParticles)
        if (p) p->Play();
    if (BountyPuckAnimationController* puck = PuckAnimationController.get();
        puck && TryToopenOnFail) {
        // With the default times the puck opens over 0.2 s, starts closing at 0.5 s and is shut at
        // about 0.7 s.
        puck->AnimateOpen(TimeFailIn, 0, false);
        // The callback captures its own handle and a copy of the time instead of this object, and
        // tests the handle in case the puck is gone by then.
        Ref<BountyPuckAnimationController> held(puck);
        const float out = TimeFailOut;
        // A repeated action restarts the delay: triggered again after 0.4 s, the puck closes at
        // 0.9 s, not at 0.5 s.
        failClose_.Kill();
        failClose_ = Tween::DelayedCall(TimeFailDelay, [held, out] {
            if (held) held->AnimateClose(out, 0, false, true);
        });
    }
    if (AudioSource* a = ActionAudioSource.get()) a->Play();
}

void PuckAnimationControllerSC5::Reset() {
    EasterEggAnimationController::Reset();
    if (!IsBroken) {
        ClosePuckSilently(PuckAnimationController.get());
        return;
    }
    for (const auto& p : PuckParticles)
        if (p) {
            // Stopping ends the emission; clearing also removes the particles already in the air.
            p->Stop();
            p->Clear();
        }
    if (AudioSource* a = ActionAudioSource.get()) a->Stop();
}

}  // namespace Vexo::Kestrani
