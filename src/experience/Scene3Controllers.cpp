/*
 * Turns story states into animator triggers for the child and moves the story on when the animator
 * reports certain states back. SetCurrentState fires a trigger and books the action; OnStateEnter
 * then opens the next action, books the ending or switches the secrets on and off. The fob, puck
 * and water secrets share one pattern: Action reports the find before it plays its effect, and
 * Reset puts the effect back to rest. Child and secrets book into the same stored record, and the
 * child's story steps need a SceneFlowManager in the scene.
 */
#include "src/experience/Scene3Controllers.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeRegistry.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/IKCharacterController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/PuckAnimation.h"
#include "src/experience/RendererMaterialSlot.h"
#include "src/experience/Scene2Controllers.h"
#include "src/experience/SceneFlowManagerSC3.h"
#include "src/experience/StoryHelpers.h"
#include "src/experience/TerrainAnimationController.h"
#include "src/render/GraphicsConfig.h"
#include "src/render/HologramEffectController.h"
#include "src/render/LightingConfig.h"
#include "src/render/OcclusionImageConfig.h"

namespace Vexo::Kestrani {

using Storage::Experience3Actions;

namespace {
Storage::ExperienceBase& Record() {
    return detail::StoredExperiences().experience3;
}
}  // namespace

void ChildAnimationControllerSC3::OnDisable() {
    detail::StopAudio(ActionAudioSource.get());
}

void ChildAnimationControllerSC3::PlaySound(std::shared_ptr<const AudioClip> clip) {
    detail::PlayOnce(ActionAudioSource.get(), std::move(clip));
}

Routine ChildAnimationControllerSC3::SetCurrentState(AnimationStates state, float delay) {
    if (!animator) co_return;
    if (delay > 0) co_await Seconds(delay);
    Animator* a = animator.get();
    // The animator may have gone during the wait, so it is looked up again instead of being
    // carried across the co_await.
    if (!a) co_return;
    // A trigger set earlier but not yet consumed could still fire and pull the child into an old
    // state, so leftovers are cleared before a new one is set.
    detail::ClearTriggers(a, nullptr, CleanStates);
    SceneFlowManager* flow = SceneFlowManager::Find();
    if (!flow) co_return;
    switch (state) {
        case AnimationStates::Start:
            a->SetTrigger("StartLoop");
            finalSet = false;
            break;
        case AnimationStates::Action1:
            a->SetTrigger("Up");
            finalSet = false;
            // Booked as soon as the trigger is set, not when the clip ends. The second action
            // opens later, when the animator enters CupLoop.
            flow->OnActionComplete(Record(), Experience3Actions::Action1, "experience.nextUnlocked",
                                   false, false);
            break;
        case AnimationStates::Action2:
            a->SetTrigger("Sip");
            finalSet = false;
            flow->OnActionComplete(Record(), Experience3Actions::Action2, "experience.nextUnlocked",
                                   false, false);
            break;
        default:
            // finalSet keeps its value here; the next Start, Action1 or Action2 clears it.
            a->SetTrigger("Reset");
            break;
    }
}

void ChildAnimationControllerSC3::OnStateEnter(Animator&, const AnimatorStateInfo& stateInfo) {
    Debug::Log("[ChildAnimationControllerSC3] enter " + stateInfo.name);
    SceneFlowManager* flow = SceneFlowManager::Find();
    if (!flow) return;
    if (stateInfo.IsName("CupLoop")) {
        // CurrentActionEnabled counts from 1, so this holds only while the first action (index 0)
        // is open. SetCurrentAction(2, true) then opens index 1, and entering CupLoop again during
        // the second action changes nothing.
        if (flow->CurrentActionEnabled() == 1) {
            flow->EnableEasterEggs();
            flow->SetCurrentAction(2, true);
        }
    } else if (stateInfo.IsName("FinalLoop")) {
        // The ending is booked once per run: entering FinalLoop again neither repeats the
        // completion nor restarts the timer.
        if (finalSet) return;
        if (flow->AutoResetScene) {
            // A timer left from an earlier ending would reset the scene too soon, so it is stopped
            // before the new one starts.
            StopCoroutine(endFlow);
            endFlow = StartCoroutine(EndingTimer());
        }
        flow->OnActionComplete(Record(), Experience3Actions::Action3, "experience.complete", true,
                               false);
        flow->EnableEasterEggs();
        finalSet = true;
    } else if (!stateInfo.IsName("Return")) {
        // Secrets are off outside the two loops, except that Return leaves them as they were.
        flow->DisableEasterEggs();
    }
}

Routine ChildAnimationControllerSC3::EndingTimer() {
    co_await Seconds(TimeOutEndLoop);
    // The flow manager is looked up after the wait because the scene may have gone in the
    // meantime.
    if (SceneFlowManager* flow = SceneFlowManager::Find()) flow->SceneReset(true);
}

void FobAnimationControllerSC3::SendMessage() {
    detail::ReportSecret(*this, Record(), Experience3Actions::Action4);
}

void FobAnimationControllerSC3::Quiet() {
    detail::StopAudio(audioSource.get());
    if (LightEffects* l = FobLight.get()) l->State = LightState::Off;
}

void FobAnimationControllerSC3::Action() {
    if (isActive) return;
    SendMessage();
    isActive = true;
    detail::Restart(audioSource.get());
    if (LightEffects* l = FobLight.get()) l->State = LightState::On;
    // The delayed call holds a Ref and checks it when it runs, so it does not touch a fob that has
    // since been destroyed.
    Ref<FobAnimationControllerSC3> self(this);
    done_ = Tween::DelayedCall(kBusyTime, [self] {
        if (FobAnimationControllerSC3* fob = self.get()) {
            fob->isActive = false;
            fob->Quiet();
        }
    });
}

void FobAnimationControllerSC3::Reset() {
    EasterEggAnimationController::Reset();
    // The pending call must go before the fob can be tapped again. Otherwise, with a tap at 0 s, a
    // reset at 2 s and a new tap at 3 s, the old call would end the second glow at 4.5 s, after
    // only 1.5 s.
    done_.Kill();
    isActive = false;
    Quiet();
}

void FobAnimationControllerSC3::OnDisable() {
    // Only the effect stops. The pending call is left alone because it is what clears isActive
    // when the busy time ends.
    Quiet();
}

void PuckAnimationControllerSC3::SendMessage() {
    detail::ReportSecret(*this, Record(), Experience3Actions::Action4);
}

void PuckAnimationControllerSC3::Action() {
    // There is no busy time as with the fob: each tap reports and toggles the puck.
    SendMessage();
    TogglePuck(PuckAnimationController.get());
}

void PuckAnimationControllerSC3::Reset() {
    EasterEggAnimationController::Reset();
    ClosePuckSilently(PuckAnimationController.get());
}

void WaterAnimationControllerSC3::SendMessage() {
    detail::ReportSecret(*this, Record(), Experience3Actions::Action4);
}

void WaterAnimationControllerSC3::Action() {
    SendMessage();
    detail::Restart(audioSource.get());
}

void WaterAnimationControllerSC3::Reset() {
    EasterEggAnimationController::Reset();
    detail::StopAudio(audioSource.get());
}

void WaterAnimationControllerSC3::Awake() {
    ownCollider = GetComponent<Collider>();
    mainCamera = Camera::main();
    groundWaterMaterial = SecondMaterial(GroundRenderer.get());
    // A texture that is already set is kept; otherwise one is made from TextureSize and the ripple
    // camera.
    if (!rippleTexture) rippleTexture = MakeEffectTexture(TextureSize, RippleCamera.get());
    if (groundWaterMaterial) groundWaterMaterial->SetTexture("_NormalEffectTex", rippleTexture);
}

void WaterAnimationControllerSC3::Update() {
    InteractionController* interaction = interactionController.get();
    if (!interaction || !interaction->Enabled) return;
    if (!mainCamera) mainCamera = Camera::main();
    RaycastHit hit;
    // Without a held touch on this object's own collider there is neither a ripple nor a push on
    // the swarm.
    if (!HeldTouchHit(hold, ownCollider.get(), mainCamera.get(), hit)) return;
    ParticleSystem* ripples = RippleParticles.get();
    if (!ripples) return;
    // The emitter is moved to the touched point first, so that the ripple starts under the finger.
    ripples->transform()->SetPosition(hit.point);
    ripples->Emit(1);
    if (SwarmParticleController* swarm = SwarmController.get())
        swarm->UpdateRepelPosition(hit.point);
}

void WaterAnimationControllerSC3::OnDestroy() {
    rippleTexture.reset();
    groundWaterMaterial.reset();
}

void RegisterScene3Types() {
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<SceneFlowManagerSC3>("SceneFlowManagerSC3");
    r.RegisterComponent<SceneConfigSC3>("SceneConfigSC3");
    r.RegisterComponent<ChildAnimationControllerSC3>("ChildAnimationControllerSC3");
    r.RegisterComponent<FobAnimationControllerSC3>("FobAnimationControllerSC3");
    r.RegisterComponent<PuckAnimationControllerSC3>("PuckAnimationControllerSC3");
    r.RegisterComponent<WaterAnimationControllerSC3>("WaterAnimationControllerSC3");
    r.RegisterComponent<SwarmParticleController>("SwarmParticleController");
    r.RegisterComponent<RendererMaterialSlot>("RendererMaterialSlot");
    using Child = ChildAnimationControllerSC3;
    // These names are plain strings, so renaming a method in C++ does not rename it here.
    r.RegisterMethod<Child, int>("SetAnimationState", &Child::SetAnimationState);
    r.RegisterMethod<Child, std::shared_ptr<const AudioClip>>("PlaySound", &Child::PlaySound);
    r.RegisterMethod<Child>("PlaySip", &Child::PlaySip);
    RegisterIKTypes();
}

}  // namespace Vexo::Kestrani
