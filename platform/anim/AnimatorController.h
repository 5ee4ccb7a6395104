#pragma once
// An animator controller asset (".controller.json" in a pack): parameters, and layers of
// states joined by transitions. A state plays a clip named by path, "models/figure.glb#Wave"
// for the clip "Wave" of a model; clips are looked up when the controller is first read by a
// scene or prefab (Resolve). Shared by every animator that uses it; it holds no play state.
//
//   {"parameters": [{"name": "Wave", "type": "Trigger"}, {"name": "Speed", "type": "Float",
//                    "default": 1}],
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",
//      "states": [{"name": "Idle", "clip": "models/figure.glb#Idle", "speed": 1, "loop": true,
//                  "behaviours": [{"type": "CharacterAnimationBehaviour"}],
//                  "events": [{"time": 0.5, "function": "PlaySound", "argument": 2}],
//                  "transitions": [{"to": "Wave", "duration": 0.25,
//                                   "conditions": [{"parameter": "Wave", "mode": "If"}]}]}],
//      "anyStateTransitions": [{"to": "Idle", "conditions": [{"parameter": "Reset"}]}]}]}
//
// A transition with "hasExitTime" waits for the state's normalized time to reach "exitTime"
// (each loop when it is below 1) and then also needs its conditions; one without needs at
// least one condition. "duration" is the cross-fade in seconds, "offset" the normalized time
// the next state starts at.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"
#include "platform/engine/Result.h"

enum class AnimatorParameterType { Float, Int, Bool, Trigger, Count };
inline constexpr std::array<std::string_view, 4> kAnimatorParameterTypeNames = {"Float", "Int",
                                                                                "Bool", "Trigger"};
static_assert(kAnimatorParameterTypeNames.size() ==
              static_cast<size_t>(AnimatorParameterType::Count));

// If / IfNot test a bool or trigger; the others compare a number with the threshold.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual, Count };
inline constexpr std::array<std::string_view, 6> kConditionModeNames = {
    "If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
static_assert(kConditionModeNames.size() == static_cast<size_t>(ConditionMode::Count));

template <>
struct JsonIO<AnimatorParameterType> {
    static Json Write(const AnimatorParameterType& v, FieldContext*);
    static bool Read(const Json& j, AnimatorParameterType& v, FieldContext*, std::string& error);
};
template <>
struct JsonIO<ConditionMode> {
    static Json Write(const ConditionMode& v, FieldContext*);
    static bool Read(const Json& j, ConditionMode& v, FieldContext*, std::string& error);
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0;  // numbers and bools (non-zero is true)
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("type", type);
        v("default", defaultValue);
    }
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    template <class V>
    void Fields(V& v) {
        v("parameter", parameter);
        v("mode", mode);
        v("threshold", threshold);
    }
};

struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;               // seconds
    float offset = 0;                 // normalized start time of the next state
    bool canTransitionToSelf = true;  // any-state transitions only
    int toIndex = -1;                 // filled by Validate
    template <class V>
    void Fields(V& v) {
        v("to", to);
        v("conditions", conditions);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("duration", duration);
        v("offset", offset);
        v("canTransitionToSelf", canTransitionToSelf);
    }
};

// A state behaviour as named in the asset; the animator makes one object per entry.
struct StateBehaviourEntry {
    std::string type;
    Json fields;
    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("fields", fields);
    }
};

struct AnimatorState {
    std::string name;
    std::string clipPath;
    std::shared_ptr<AnimationClip> clip;  // none: the state holds the pose as it is
    float speed = 1;
    bool loop = false;
    std::vector<AnimationEvent> events;
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourEntry> behaviours;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("clip", clipPath);
        v("speed", speed);
        v("loop", loop);
        v("events", events);
        v("transitions", transitions);
        v("behaviours", behaviours);
    }
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    float weight = 1;    // the first layer always counts fully
    bool ikPass = true;  // the IK pass runs for this layer
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultIndex = 0;  // filled by Validate
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("weight", weight);
        v("ikPass", ikPass);
        v("defaultState", defaultState);
        v("states", states);
        v("anyStateTransitions", anyStateTransitions);
    }
    int FindState(std::string_view name) const;
};

// Resolves an asset by path and type, as a scene file or pack does.
using AnimAssetResolver = std::function<std::shared_ptr<Asset>(
    const std::string& path, std::type_index type, std::string& error)>;

class AnimatorController final : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    template <class V>
    void Fields(V& v) {
        v("parameters", parameters);
        v("layers", layers);
    }

    // Reads the JSON form and checks names; an error naming the problem.
    static Result<std::shared_ptr<AnimatorController>> Parse(std::string_view text,
                                                             const std::string& path);
    // Checks state and parameter names and fills the indices; error text or empty.
    std::string Validate();
    // Looks the clips up (once). Error text or empty.
    std::string Resolve(const AnimAssetResolver& resolve);
    bool resolved() const { return resolved_; }
    const AnimatorParameter* FindParameter(std::string_view name) const;

private:
    bool resolved_ = false;
};

// Where "file#clip" paths come from, by the file's suffix; the model library adds ".glb".
class AnimationClipSources {
public:
    using Finder = std::function<std::shared_ptr<AnimationClip>(
        const std::string& file, const std::string& clip, const AnimAssetResolver& resolve,
        std::string& error)>;
    static void Register(const std::string& suffix, Finder finder);
    static std::shared_ptr<AnimationClip> Find(const std::string& path,
                                               const AnimAssetResolver& resolve,
                                               std::string& error);
};

// Controller fields read {"asset": path} and then resolve the clips through the same document.
template <>
struct JsonIO<std::shared_ptr<AnimatorController>> {
    static Json Write(const std::shared_ptr<AnimatorController>& v, FieldContext* ctx);
    static bool Read(const Json& j, std::shared_ptr<AnimatorController>& v, FieldContext* ctx,
                     std::string& error);
};
