#pragma once
// A character's story state machine: story requests become animator triggers, each action is
// reported to the flow manager, and the animator's entries into its waiting and final loops
// unlock the next action and complete the scene. CharacterAnimationBehaviour, placed on the
// animator states, forwards their entries and exits.
#include "platform/anim/Animator.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/engine/Behaviour.h"
#include "src/experience/StoryTypes.h"
#include "src/render/LightEffects.h"

namespace Vexo::Kestrani {

class CharacterAnimationController : public Behaviour {
public:
    Ref<Animator> animator;
    AnimationStates currentState = AnimationStates::None;
    AnimationStates previousState = AnimationStates::None;

    AnimationStates CurrentState() const { return currentState; }
    AnimationStates PreviousState() const { return previousState; }

    virtual void Init() {}
    virtual void SetState(AnimationStates state, float delay, bool forceState);
    virtual Routine SetCurrentState(AnimationStates state, float delay) = 0;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo) = 0;
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/) {}

    void Awake() override { FindAnimator(); }
    void Start() override { FindAnimator(); }

    template <class V>
    void Fields(V& v) {
        v("Animator", animator);
    }

private:
    void FindAnimator() {
        if (!animator) animator = GetComponent<Animator>();
    }
};

class CharacterAnimationBehaviour : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
};

// Scene 1: the figure's scan with its fob light.
class KestraniAnimationControllerSC1 : public CharacterAnimationController {
public:
    Ref<LightEffects> FobLight;
    float TimeOutEndLoop = 5;
    Coroutine endFlow;
    bool finalSet = false;

    void SetAnimationState(int state) { SetState(static_cast<AnimationStates>(state), 0, true); }
    Routine SetCurrentState(AnimationStates state, float delay) override;
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo) override;

    template <class V>
    void Fields(V& v) {
        CharacterAnimationController::Fields(v);
        v("FobLight", FobLight);
        v("TimeOutEndLoop", TimeOutEndLoop);
    }

    // Triggers cleared before each request.
    static constexpr std::array<std::string_view, 4> CleanStates{"PreScan", "Scan", "Reset",
                                                                 "StartLoop"};

private:
    void SetFobLight(LightState state) {
        if (LightEffects* light = FobLight.get()) light->State = state;
    }
    Routine EndingTimer();
};

}  // namespace Vexo::Kestrani
