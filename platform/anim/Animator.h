#pragma once
// Plays an animator controller on the node tree below its object. Once a frame, in the
// engine's animator step (after tweens, before LateUpdate), every enabled animator on an active
// object advances by the scaled frame time times `speed`:
//   1. each layer advances its state (and the state it is fading into), collecting animation
//      events the playhead passed, then takes the first transition whose conditions hold
//      (any-state transitions first, then the state's own, in order); triggers a transition
//      tested are used up;
//   2. state behaviours get their enter/exit calls and animation events call their functions
//      on the object's components by name (TypeRegistry methods), in the order they happened;
//   3. the pose is sampled (layers over one another by weight, cross-fades by blend weight) and
//      written to the bound transforms;
//   4. the IK pass (AnimatorIK.h).
// Triggers set without a controller, or not declared by it, are only kept (IsTriggerSet,
// triggerHistory).
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorIK.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/MorphWeightsTarget.h"
#include "platform/engine/Transform.h"

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    std::shared_ptr<AnimatorController> controller;
    float speed = 1;
    AnimatorIKBones ikBones;

    template <class V>
    void Fields(V& v) {
        v("controller", controller);
        v("speed", speed);
        v("ikBones", ikBones);
    }

    // Parameters. Setting one the controller does not declare logs a warning (triggers excepted).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    // Every SetTrigger call so far, oldest first.
    const std::vector<std::string>& triggerHistory() const { return history_; }

    // Jumps to a state now (layer -1: the first layer that has it); the time is normalized, and
    // left out it restarts the state. Unknown names log a warning.
    void Play(const std::string& state, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // Fades from the current state into `state` over `duration` seconds.
    void CrossFade(const std::string& state, float duration, int layer = -1);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded into; empty name when none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Replaces the controller and starts it over from its default states.
    void SetController(std::shared_ptr<AnimatorController> c);
    // Finds the animated transforms again (after the tree below changed).
    void Rebind();
    // Advances by `deltaTime` seconds (before `speed`) as the frame step does.
    void Evaluate(float deltaTime);

    // IK goals, during OnAnimatorIK.
    void SetLookAtPosition(glm::vec3 position) { lookAt_.position = position; }
    void SetLookAtWeight(float weight) { lookAt_.weight = weight; }
    void SetIKPosition(AvatarIKGoal goal, glm::vec3 position) { Goal(goal).position = position; }
    void SetIKPositionWeight(AvatarIKGoal goal, float weight) {
        Goal(goal).positionWeight = weight;
    }
    void SetIKRotation(AvatarIKGoal goal, glm::quat rotation) { Goal(goal).rotation = rotation; }
    void SetIKRotationWeight(AvatarIKGoal goal, float weight) {
        Goal(goal).rotationWeight = weight;
    }
    // The end bone of a goal, once bound; null when not named or not found.
    Transform* GetIKBone(AvatarIKGoal goal) const;

    void OnEnable() override;
    void OnDisable() override;

    // The engine's animator step for every enabled animator.
    static void UpdateAll(float deltaTime);

private:
    struct Slot {
        Ref<Transform> transform;
        MorphTargetRef weights;  // for weight channels (a component of transform's object)
        AnimatedProperty property = AnimatedProperty::Translation;
        int width = 3;
        int offset = 0;  // into the pose buffers
    };
    struct StateRuntime {
        std::vector<int> channelSlots;     // per clip channel; -1 when its node is missing
        std::vector<uint32_t> keyCursors;  // per clip channel: the key its last sample found
        std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
    };
    struct Playing {
        int state = -1;
        float time = 0;     // seconds into the state, loops included
        bool fresh = true;  // events at the start time still count
    };
    struct LayerRuntime {
        Playing current, next;
        float blendTime = 0, blendDuration = 0;
        float weight = 1;
        std::vector<StateRuntime> states;
    };
    enum class NoticeKind { Enter, Exit, Event };
    struct Notice {
        NoticeKind kind;
        int layer;
        int state;
        AnimationEvent event;  // a copy: a callback may replace the controller
        AnimatorStateInfo info;
    };
    struct IKGoal {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        float positionWeight = 0, rotationWeight = 0;
    };
    struct LookAtGoal {
        glm::vec3 position{0};
        float weight = 0;
    };

    void Initialize();
    void StepLayer(int layer, float dt);
    void AdvancePlaying(int layer, Playing& p, float dt);
    bool TryTransitions(int layer, float prevNormalized);
    void StartTransition(int layer, int to, float duration, float offset);
    void FinishTransition(int layer);
    void Dispatch();
    void WritePose();
    void SampleState(int layer, const Playing& p, float weight, std::vector<float>& pose);
    void RunIK();
    void RestoreIK();
    int ParameterIndex(const std::string& name) const;
    float StateLength(int layer, int state) const;
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    IKGoal& Goal(AvatarIKGoal goal) { return goals_[static_cast<size_t>(goal)]; }

    std::shared_ptr<AnimatorController> running_;  // the controller the runtime was built for
    std::vector<LayerRuntime> layers_;
    std::vector<Slot> slots_;
    std::vector<float> rest_, pose_, layerPose_, sample_;
    std::vector<char> touched_, layerTouched_;
    std::vector<float> values_;  // per controller parameter
    std::vector<std::string> pending_;
    std::vector<std::string> history_;
    std::vector<Notice> notices_;
    std::array<IKGoal, static_cast<size_t>(AvatarIKGoal::Count)> goals_{};
    LookAtGoal lookAt_;
    std::array<Ref<Transform>, static_cast<size_t>(AvatarIKGoal::Count)> ikEnds_;
    Ref<Transform> head_;
    std::vector<std::pair<Ref<Transform>, glm::quat>> ikRestore_;
    bool bound_ = false;
};

void RegisterAnimTypes();
