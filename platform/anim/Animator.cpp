/*
 * Plays a controller's layered state machines on a GameObject and writes the blended result to
 * transforms and morph weights. Once a frame the engine hook calls UpdateAll, and Evaluate then
 * undoes the last IK, steps the layers, delivers callbacks, writes the pose and applies new IK, in
 * that order. Initialize builds the runtime state from the controller, and Rebind maps clip
 * channels to slots, which are ranges of floats shared by all the pose buffers. State changes and
 * events are queued in notices_ while layers step, so their callbacks run from Dispatch. SetFloat,
 * Play and CrossFade initialise first when controller differs from running_, since a later set-up
 * would wipe what they set.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"

namespace {

constexpr int kDispatchRounds = 16;  // callbacks that keep causing callbacks stop here

// The engine's enabled animators; made with the first, which adds the animator step.
struct Animators final : EngineSubsystem {
    explicit Animators(Engine& engine) {
        engine.AddHook(FramePhase::Animators, [] { Animator::UpdateAll(Time::deltaTime()); });
    }
    // Refs rather than plain pointers: an entry can go null when its animator is destroyed, and
    // both OnDisable and UpdateAll sweep such entries out.
    std::vector<Ref<Animator>> active;
};

// Channel values are stored x y z w, but the glm constructor takes w first. Normalising matters
// because slerp expects unit quaternions.
glm::quat ReadQuat(const float* v) {
    return glm::normalize(glm::quat(v[3], v[0], v[1], v[2]));
}

// Moves `into` towards `from` by weight. A weight of 1 or more copies exactly and ignores what was
// there; below that, rotations take a slerp and other properties a straight line: 2 towards 6 at
// 0.25 gives 3. Weights are not clamped at the low end, so callers pass 0 or more.
void BlendInto(float* into, const float* from, int width, AnimatedProperty property, float weight) {
    if (weight >= 1) {
        std::copy_n(from, width, into);
        return;
    }
    if (property == AnimatedProperty::Rotation) {
        glm::quat q = glm::slerp(ReadQuat(into), ReadQuat(from), weight);
        into[0] = q.x, into[1] = q.y, into[2] = q.z, into[3] = q.w;
        return;
    }
    for (int i = 0; i < width; ++i) into[i] += (from[i] - into[i]) * weight;
}

// Hands an event's asset argument to the method that reads it.
class EventArgument final : public FieldContext {
public:
    explicit EventArgument(std::shared_ptr<Asset> asset) : asset_(std::move(asset)) {}
    // The requested type is ignored and the asset found earlier is handed over as it is. If there
    // was none, the caller gets an error naming the path instead of a null asset.
    Result<std::shared_ptr<Asset>> ReadAsset(const std::string& path, std::type_index) override {
        if (asset_) return asset_;
        return Error{"asset '" + path + "' was not found when the controller was read"};
    }

private:
    std::shared_ptr<Asset> asset_;
};

// The first component that converts to a morph target wins; the result is empty when there is
// none.
MorphTargetRef FindMorphTarget(GameObject* go) {
    for (auto& c : go->components())
        if (MorphTargetRef m(c.get()); m) return m;
    return {};
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::OnEnable() {
    Engine::Current().Subsystem<Animators>().active.emplace_back(this);
}

void Animator::OnDisable() {
    std::erase_if(Engine::Current().Subsystem<Animators>().active,
                  [this](const Ref<Animator>& a) { return !a || a.get() == this; });
}

void Animator::UpdateAll(float deltaTime) {
    Engine* engine = Engine::CurrentOrNull();
    Animators* animators = engine ? engine->FindSubsystem<Animators>() : nullptr;
    if (!animators) return;
    std::erase_if(animators->active, [](const Ref<Animator>& a) { return !a; });
    // Walks a copy, because a callback that enables or disables an animator changes `active` and
    // would invalidate the iteration. Each entry is tested again just before its turn, so one
    // destroyed or disabled earlier in this pass is skipped, and one enabled during it waits for
    // the next frame.
    const std::vector<Ref<Animator>> now =
        animators->active;  // callbacks may enable or disable others
    for (const Ref<Animator>& a : now)
        if (a && a->isActiveAndEnabled()) a->Evaluate(deltaTime);
}

// ---- parameters

int Animator::ParameterIndex(const std::string& name) const {
    // Prefers the running controller, because values_ is laid out in the order of its parameters.
    // Before the first Initialize it falls back to the assigned controller; -1 means no controller
    // or no such name.
    const AnimatorController* c = running_ ? running_.get() : controller.get();
    if (!c) return -1;
    for (size_t i = 0; i < c->parameters.size(); ++i)
        if (c->parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Every call goes into history_, but pending_ holds a name once, so setting a trigger twice before
// it is consumed fires one transition. The name is not checked against the parameters, and
// Initialize leaves pending_ alone, so a trigger set before start-up still counts.
void Animator::SetTrigger(const std::string& name) {
    history_.push_back(name);
    if (!IsTriggerSet(name)) pending_.push_back(name);
}

// Also how TryTransitions consumes a trigger. history_ keeps its entry.
void Animator::ResetTrigger(const std::string& name) {
    std::erase(pending_, name);
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(pending_.begin(), pending_.end(), name) != pending_.end();
}

void Animator::SetFloat(const std::string& name, float value) {
    // Initialize refills values_ with defaults, so it has to run before the write, not at the next
    // Evaluate.
    if (controller != running_) Initialize();
    const int i = ParameterIndex(name);
    // The size test covers a controller that failed validation: its parameter names are still
    // found, but values_ is empty.
    if (i < 0 || static_cast<size_t>(i) >= values_.size()) {
        Debug::LogWarning("Animator on '" + gameObject()->name() + "': parameter '" + name +
                          "' does not exist");
        return;
    }
    values_[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(const std::string& name) const {
    const int i = ParameterIndex(name);
    if (i < 0) return 0;
    if (static_cast<size_t>(i) < values_.size() && running_ == controller)
        return values_[static_cast<size_t>(i)];
    return controller->parameters[static_cast<size_t>(i)].defaultValue;
}

// Bools and integers share the float storage. A bool is stored as 1 or 0, and any non-zero value
// reads back as true.
void Animator::SetBool(const std::string& name, bool value) {
    SetFloat(name, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(const std::string& name) const {
    return GetFloat(name) != 0;
}
void Animator::SetInteger(const std::string& name, int value) {
    SetFloat(name, static_cast<float>(value));
}
// Rounds to the nearest integer instead of truncating, so a stored 2.9999 reads as 3.
int Animator::GetInteger(const std::string& name) const {
    return static_cast<int>(std::lround(GetFloat(name)));
}

// ---- set-up

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    // Initialises even when the same controller is passed again, which restarts every layer at its
    // default state.
    controller = std::move(c);
    Initialize();
}

void Animator::Initialize() {
    // Set before validation, so a controller that fails is not initialised and reported again on
    // each frame. With layers_ left empty there is nothing to step.
    running_ = controller;
    layers_.clear();
    notices_.clear();
    values_.clear();
    bound_ = false;
    if (!running_) return;
    // Controllers made in code have not been checked yet; a bad one plays nothing.
    if (std::string error = running_->Validate(); !error.empty()) {
        Debug::LogError("Animator on '" + gameObject()->name() + "': " + error);
        return;
    }
    // One entry per parameter, in the controller's order, so that ParameterIndex serves both
    // lists. A trigger's entry is a placeholder 0; whether it is set is kept in pending_.
    for (const AnimatorParameter& p : running_->parameters)
        values_.push_back(p.type == AnimatorParameterType::Trigger ? 0 : p.defaultValue);
    for (size_t l = 0; l < running_->layers.size(); ++l) {
        const AnimatorLayer& layer = running_->layers[l];
        LayerRuntime r;
        // The base layer has full weight whatever the controller says; GetLayerWeight,
        // SetLayerWeight and WritePose keep to the same rule.
        r.weight = l == 0 ? 1 : layer.weight;
        r.states.resize(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s)
            for (const StateBehaviourEntry& entry : layer.states[s].behaviours) {
                // A behaviour that cannot be created is logged and left out, and the state still
                // plays with its others.
                auto b = StateMachineBehaviours::Create(entry.type, entry.fields);
                if (b)
                    r.states[s].behaviours.push_back(std::move(*b));
                else
                    Debug::LogError("Animator on '" + gameObject()->name() + "' state '" +
                                    layer.states[s].name + "': " + b.error());
            }
        layers_.push_back(std::move(r));
    }
    // Needs layers_ filled, because the channel bindings are stored in each state's runtime entry.
    Rebind();
    for (size_t l = 0; l < layers_.size(); ++l) {
        layers_[l].current = Playing{running_->layers[l].defaultIndex, 0, true};
        // The default state gets an Enter notice like any other, but OnStateEnter waits for the
        // next Dispatch instead of running inside set-up.
        notices_.push_back({NoticeKind::Enter,
                            static_cast<int>(l),
                            layers_[l].current.state,
                            {},
                            Info(static_cast<int>(l), layers_[l].current)});
    }
}

// Resolves clip channels to slots and records the rest pose. Channels that drive the same property
// of the same transform share one slot, whichever state or layer they belong to, which is what
// lets states and layers blend. IK is undone first so that rest_ does not capture rotations that
// IK left behind.
void Animator::Rebind() {
    RestoreIK();
    slots_.clear();
    bound_ = true;
    if (!running_) return;
    std::map<std::pair<Transform*, AnimatedProperty>, int> found;
    std::vector<std::string> missing;
    int offset = 0;
    for (size_t l = 0; l < layers_.size(); ++l) {
        const AnimatorLayer& layer = running_->layers[l];
        for (size_t s = 0; s < layer.states.size(); ++s) {
            StateRuntime& sr = layers_[l].states[s];
            const auto& clip = layer.states[s].clip;
            // -1 marks a channel with no slot, which SampleState skips. Both lists run parallel to
            // the clip's channels and are empty for a state without a clip.
            sr.channelSlots.assign(clip ? clip->channels.size() : 0, -1);
            sr.keyCursors.assign(sr.channelSlots.size(), 0);
            for (size_t c = 0; clip && c < clip->channels.size(); ++c) {
                const AnimationChannel& ch = clip->channels[c];
                if (!ch.ValuesFitKeys()) {
                    Debug::LogWarning(
                        "Animator on '" + gameObject()->name() + "': the " +
                        std::string(kAnimatedPropertyNames[static_cast<size_t>(ch.property)]) +
                        " channel at '" + ch.path + "' of state '" + layer.states[s].name +
                        "' has " + std::to_string(ch.values.size()) + " values of width " +
                        std::to_string(ch.width) + " for " + std::to_string(ch.times.size()) +
                        " keys; it is left out");
                    continue;
                }
                Transform* t = ch.path.empty() ? transform() : transform()->Find(ch.path);
                MorphTargetRef morph;
                if (t && ch.property == AnimatedProperty::Weights)
                    morph = FindMorphTarget(t->gameObject());
                if (!t || (ch.property == AnimatedProperty::Weights && !morph)) {
                    // Several states often name the same path, so each missing path is collected
                    // once and reported once per rebind.
                    if (std::find(missing.begin(), missing.end(), ch.path) == missing.end())
                        missing.push_back(ch.path);
                    continue;
                }
                auto key = std::make_pair(t, ch.property);
                auto it = found.find(key);
                if (it == found.end()) {
                    // Slots are packed end to end: a translation of width 3 at offset 0 and a
                    // rotation of width 4 at offset 3 put the next slot at 7.
                    Slot slot{t, morph, ch.property, ch.width, offset};
                    offset += ch.width;
                    it = found.emplace(key, static_cast<int>(slots_.size())).first;
                    slots_.push_back(slot);
                }
                // The first channel bound to a slot fixes its width. A later one of another width,
                // such as a different morph target count, stays at -1, because it would not fit
                // the floats reserved for the slot.
                if (slots_[static_cast<size_t>(it->second)].width == ch.width)
                    sr.channelSlots[c] = it->second;
            }
        }
    }
    for (const std::string& path : missing)
        Debug::LogWarning("Animator on '" + gameObject()->name() + "': nothing to animate at '" +
                          path + "'");

    // The rest pose is whatever the transforms hold at this moment. WritePose starts from it each
    // frame, so a layer with partial weight has something to blend from.
    rest_.assign(static_cast<size_t>(offset), 0);
    for (const Slot& s : slots_) {
        float* v = &rest_[static_cast<size_t>(s.offset)];
        const Transform* t = s.transform.get();
        switch (s.property) {
            case AnimatedProperty::Translation: {
                glm::vec3 p = t->localPosition();
                v[0] = p.x, v[1] = p.y, v[2] = p.z;
                break;
            }
            case AnimatedProperty::Rotation: {
                glm::quat q = t->localRotation();
                v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
                break;
            }
            case AnimatedProperty::Scale: {
                glm::vec3 k = t->localScale();
                v[0] = k.x, v[1] = k.y, v[2] = k.z;
                break;
            }
            default: {
                auto w = s.weights.get()->morphWeights();
                // Copies no more than both sides hold: a mesh with fewer weights than the clip
                // leaves the remaining rest values at 0.
                std::copy_n(w.begin(), std::min<size_t>(w.size(), static_cast<size_t>(s.width)), v);
                break;
            }
        }
    }
    // The pose buffers share one layout of floats, addressed by Slot::offset, while the touched
    // flags have one entry per slot.
    pose_ = layerPose_ = rest_;
    touched_.assign(slots_.size(), 0);
    layerTouched_.assign(slots_.size(), 0);

    for (size_t g = 0; g < ikEnds_.size(); ++g) {
        const std::string& path = ikBones.ForGoal(static_cast<AvatarIKGoal>(g));
        // An empty path means the limb is not set up and passes quietly; a path that finds nothing
        // is worth a warning. Either way the end stays null and RunIK skips that goal.
        ikEnds_[g] = path.empty() ? nullptr : transform()->Find(path);
        if (!path.empty() && !ikEnds_[g])
            Debug::LogWarning("Animator on '" + gameObject()->name() + "': no IK bone at '" + path +
                              "'");
    }
    head_ = ikBones.head.empty() ? nullptr : transform()->Find(ikBones.head);
}

// ---- the state machine

float Animator::StateLength(int layer, int state) const {
    // Info and TryTransitions divide by this length, so it must never be zero.
    const auto& clip =
        running_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].clip;
    // A state without a clip (or a one-key pose) counts as one second long.
    return clip && clip->length > 0 ? clip->length : 1.0f;
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    info.layer = layer;
    // A state of -1, as in an idle `next`, gives a default info with just the layer filled in.
    if (!running_ || p.state < 0) return info;
    const AnimatorState& s =
        running_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    info.name = s.name;
    info.length = StateLength(layer, p.state);
    // Not wrapped for loops: 5 seconds into a state of length 2 reads as 2.5, two full loops and a
    // half.
    info.normalizedTime = p.time / info.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

void Animator::Evaluate(float deltaTime) {
    if (controller != running_) Initialize();
    if (!running_) return;
    if (!bound_) Rebind();
    const float dt = deltaTime * speed;
    // Undone before the new pose is written. A bone that no channel drives would otherwise keep
    // last frame's IK rotation and have the next solve added on top.
    RestoreIK();
    for (size_t l = 0; l < layers_.size(); ++l) StepLayer(static_cast<int>(l), dt);
    // Comes before WritePose, so a callback that calls Play or changes a parameter's layer weight
    // affects this frame's pose.
    Dispatch();
    WritePose();
    RunIK();
}

void Animator::StepLayer(int layer, float dt) {
    LayerRuntime& r = layers_[static_cast<size_t>(layer)];
    if (r.current.state < 0) return;
    // While a fade runs both states advance and no transition is tested, so conditions cannot
    // interrupt it; Play and CrossFade can. The fade is timed with the same dt as the states and
    // so follows the animator's speed.
    if (r.next.state >= 0) {
        AdvancePlaying(layer, r.current, dt);
        AdvancePlaying(layer, r.next, dt);
        r.blendTime += dt;
        if (r.blendTime >= r.blendDuration) FinishTransition(layer);
        return;
    }
    const float length = StateLength(layer, r.current.state);
    // Just entered: an exit time at the start time is still ahead.
    const float before = r.current.time / length - (r.current.fresh ? 1e-6f : 0.0f);
    // Moves the time and clears `fresh`, so the previous normalised time has to be taken before
    // this call. TryTransitions needs both ends of the step to see an exit time being crossed.
    AdvancePlaying(layer, r.current, dt);
    TryTransitions(layer, before);
}

void Animator::AdvancePlaying(int layer, Playing& p, float dt) {
    const AnimatorState& s =
        running_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    const float from = p.time;
    // Time is left unwrapped, also when looping. Event and exit time tests count loops from it,
    // and SampleState does the wrapping.
    p.time += dt * s.speed;
    const bool fresh = p.fresh;
    p.fresh = false;
    const float length = s.clip ? s.clip->length : 0;
    if (length <= 0) return;
    const float lo = std::min(from, p.time), hi = std::max(from, p.time);
    // The step covers times after lo up to and including hi, so an event on the border of two
    // forward steps fires once. A fresh state also includes lo, or an event at its start time
    // would be missed.
    auto passes = [&](float t) { return (t > lo || (fresh && t >= lo)) && t <= hi; };
    const std::vector<AnimationEvent>* lists[] = {&s.events, &s.clip->events};
    // Visits every loop the step touches, so a long frame loses no events. With a looping clip of
    // length 2, an event at 0.5 and a step from 1.9 to 2.6, k runs from 0 to 1; 0.5 is outside the
    // step, but 2 + 0.5 = 2.5 is inside and fires.
    const int firstLoop = s.loop ? static_cast<int>(std::floor(lo / length)) : 0;
    const int lastLoop = s.loop ? static_cast<int>(std::floor(hi / length)) : 0;
    for (int k = firstLoop; k <= lastLoop; ++k)
        for (const auto* list : lists)
            for (const AnimationEvent& e : *list)
                if (passes(k * length + e.time))
                    notices_.push_back({NoticeKind::Event, layer, p.state, e, Info(layer, p)});
}

bool Animator::TryTransitions(int layer, float prevNormalized) {
    // Tests any-state transitions first and then the current state's own, each in list order; the
    // first that holds is taken and the rest are not looked at.
    const AnimatorLayer& def = running_->layers[static_cast<size_t>(layer)];
    LayerRuntime& r = layers_[static_cast<size_t>(layer)];
    const AnimatorState& state = def.states[static_cast<size_t>(r.current.state)];
    const float now = r.current.time / StateLength(layer, r.current.state);
    auto holds = [&](const AnimatorTransition& t) {
        if (t.hasExitTime) {
            // In a looping state an exit time below 1 is met once per loop, when it is crossed.
            // With 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) = 0 and
            // passes; from 1.8 to 1.9 both are 1 and it does not. Otherwise the exit time counts
            // from entry and stays met once passed.
            const bool reached =
                state.loop && t.exitTime < 1
                    ? std::floor(now - t.exitTime) > std::floor(prevNormalized - t.exitTime)
                    : now >= t.exitTime;
            if (!reached) return false;
        }
        for (const AnimatorCondition& c : t.conditions) {
            // The index is used unchecked, so every condition must name a parameter of the running
            // controller.
            const int i = ParameterIndex(c.parameter);
            const AnimatorParameter& p = running_->parameters[static_cast<size_t>(i)];
            const float v = values_[static_cast<size_t>(i)];
            const bool flag =
                p.type == AnimatorParameterType::Trigger ? IsTriggerSet(p.name) : v != 0;
            bool ok = false;
            switch (c.mode) {
                case ConditionMode::If:
                    ok = flag;
                    break;
                case ConditionMode::IfNot:
                    ok = !flag;
                    break;
                case ConditionMode::Greater:
                    ok = v > c.threshold;
                    break;
                case ConditionMode::Less:
                    ok = v < c.threshold;
                    break;
                case ConditionMode::Equals:
                    // An exact float comparison, which suits whole numbers set through SetInteger
                    // better than computed fractions.
                    ok = v == c.threshold;
                    break;
                default:
                    ok = v != c.threshold;
                    break;
            }
            if (!ok) return false;
        }
        return true;
    };
    const AnimatorTransition* chosen = nullptr;
    // Without the self test, an any-state transition whose conditions stay true would restart its
    // own target over and over.
    for (const AnimatorTransition& t : def.anyStateTransitions)
        if ((t.canTransitionToSelf || t.toIndex != r.current.state) && holds(t)) {
            chosen = &t;
            break;
        }
    if (!chosen)
        for (const AnimatorTransition& t : state.transitions)
            if (holds(t)) {
                chosen = &t;
                break;
            }
    if (!chosen) return false;
    // Triggers are consumed just for the transition taken; those of rejected ones stay pending.
    // pending_ is shared by all layers and they step in order, so a trigger used by layer 0 is
    // gone when layer 1 tests it in the same frame.
    for (const AnimatorCondition& c : chosen->conditions)
        if (running_->FindParameter(c.parameter)->type == AnimatorParameterType::Trigger)
            ResetTrigger(c.parameter);
    StartTransition(layer, chosen->toIndex, chosen->duration, chosen->offset);
    return true;
}

// Expects no fade in progress, because `next` is overwritten without an Exit notice. StepLayer
// tests transitions only outside a fade, and CrossFade finishes a running one first.
void Animator::StartTransition(int layer, int to, float duration, float offset) {
    LayerRuntime& r = layers_[static_cast<size_t>(layer)];
    // The offset is a fraction of the target's length: 0.25 into a state of 2 seconds starts it at
    // 0.5 seconds.
    r.next = Playing{to, offset * StateLength(layer, to), true};
    r.blendTime = 0;
    r.blendDuration = std::max(0.0f, duration);
    // With a fade, Enter is sent now and the old state's Exit when the fade ends, so both are
    // active in between. Without one the swap happens here, and Exit comes before Enter.
    if (r.blendDuration > 0) {
        notices_.push_back({NoticeKind::Enter, layer, to, {}, Info(layer, r.next)});
        return;
    }
    notices_.push_back({NoticeKind::Exit, layer, r.current.state, {}, Info(layer, r.current)});
    r.current = r.next;
    r.next = Playing{};
    notices_.push_back({NoticeKind::Enter, layer, to, {}, Info(layer, r.current)});
}

void Animator::FinishTransition(int layer) {
    LayerRuntime& r = layers_[static_cast<size_t>(layer)];
    notices_.push_back({NoticeKind::Exit, layer, r.current.state, {}, Info(layer, r.current)});
    // The next state keeps the time it reached during the fade, so its motion carries on without a
    // jump. No Enter is sent, as StartTransition already did that.
    r.current = r.next;
    r.next = Playing{};
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (controller != running_) Initialize();
    if (!running_) return;
    int target = -1;
    // A negative layer searches them all and takes the first with a state of that name. `layer` is
    // then set to the one found and used as the index below.
    for (size_t l = 0; l < layers_.size() && target < 0; ++l) {
        if (layer >= 0 && static_cast<int>(l) != layer) continue;
        target = running_->layers[l].FindState(state);
        if (target >= 0) layer = static_cast<int>(l);
    }
    if (target < 0) {
        Debug::LogWarning("Animator on '" + gameObject()->name() + "': no state '" + state +
                          "' to play");
        return;
    }
    LayerRuntime& r = layers_[static_cast<size_t>(layer)];
    // A state fading in has already had its Enter, so it needs an Exit too when Play cuts the fade
    // short.
    if (r.next.state >= 0)
        notices_.push_back({NoticeKind::Exit, layer, r.next.state, {}, Info(layer, r.next)});
    r.next = Playing{};
    notices_.push_back({NoticeKind::Exit, layer, r.current.state, {}, Info(layer, r.current)});
    // A NaN or infinite start would stay in the state's time for good, so it becomes 0.
    const float start = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    r.current = Playing{target, start * StateLength(layer, target), true};
    notices_.push_back({NoticeKind::Enter, layer, target, {}, Info(layer, r.current)});
}

void Animator::CrossFade(const std::string& state, float duration, int layer) {
    if (controller != running_) Initialize();
    if (!running_) return;
    for (size_t l = 0; l < layers_.size(); ++l) {
        if (layer >= 0 && static_cast<int>(l) != layer) continue;
        const int target = running_->layers[l].FindState(state);
        if (target < 0) continue;
        // Jumps a running fade to its end, so the state that was fading in becomes the one to fade
        // from and the old one gets its Exit.
        if (layers_[l].next.state >= 0) FinishTransition(static_cast<int>(l));
        StartTransition(static_cast<int>(l), target, duration, 0);
        return;
    }
    Debug::LogWarning("Animator on '" + gameObject()->name() + "': no state '" + state +
                      "' to fade to");
}

void Animator::Dispatch() {
    // Each round delivers what the previous round's callbacks queued. Anything left after the last
    // round stays in notices_ for the next Evaluate.
    for (int round = 0; round < kDispatchRounds && !notices_.empty(); ++round) {
        // The queue is emptied before any callback runs, because callbacks such as one calling
        // Play append to notices_ during the loop.
        const std::vector<Notice> now = std::move(notices_);
        notices_.clear();
        for (const Notice& n : now) {
            if (n.kind == NoticeKind::Event) {
                // Held as Refs in a separate list, since a called method may add or destroy
                // components of this object. Every component that has the method is called, not
                // just the first.
                std::vector<Ref<Component>> receivers;
                for (auto& c : gameObject()->components()) receivers.emplace_back(c.get());
                bool taken = false;
                EventArgument argument(n.event.asset);
                for (const Ref<Component>& c : receivers)
                    if (c && TypeRegistry::Instance().Invoke(c.get(), n.event.functionName,
                                                             n.event.argument, &argument))
                        taken = true;
                if (!taken)
                    Debug::LogError("Animator on '" + gameObject()->name() +
                                    "': no component has '" + n.event.functionName +
                                    "' for the event of state '" + n.info.name + "'");
                continue;
            }
            // A callback may have changed the controller since the notice was queued, so its layer
            // and state are checked against the current lists. A negative index becomes huge in
            // the cast and is rejected too.
            if (static_cast<size_t>(n.layer) >= layers_.size()) continue;
            auto& states = layers_[static_cast<size_t>(n.layer)].states;
            if (static_cast<size_t>(n.state) >= states.size()) continue;
            for (auto& b : states[static_cast<size_t>(n.state)].behaviours) {
                if (n.kind == NoticeKind::Enter)
                    b->OnStateEnter(*this, n.info, n.layer);
                else
                    b->OnStateExit(*this, n.info, n.layer);
            }
        }
    }
}

// ---- the pose

void Animator::SampleState(int layer, const Playing& p, float weight, std::vector<float>& pose) {
    // Blends the state's channels into `pose` by weight and flags the slots it wrote in
    // layerTouched_. Slots it does not drive keep what the caller put there.
    const AnimatorState& s =
        running_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    if (!s.clip) return;
    const float length = s.clip->length;
    float t = p.time;
    if (length > 0) {
        // fmod keeps the sign of its input, hence the correction below for backward play: -0.5 in
        // a clip of length 2 becomes 1.5. States that do not loop hold their first or last pose.
        t = s.loop ? std::fmod(t, length) : std::clamp(t, 0.0f, length);
        if (t < 0) t += length;
    }
    StateRuntime& runtime =
        layers_[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    const auto& slots = runtime.channelSlots;
    for (size_t c = 0; c < slots.size(); ++c) {
        const int si = slots[c];
        if (si < 0) continue;
        const Slot& slot = slots_[static_cast<size_t>(si)];
        // A reused member, so sampling need not allocate each frame. Rebind made sure the slot's
        // width equals the channel's.
        sample_.resize(static_cast<size_t>(slot.width));
        if (!s.clip->channels[c].Sample(t, sample_, runtime.keyCursors[c])) continue;
        float* into = &pose[static_cast<size_t>(slot.offset)];
        BlendInto(into, sample_.data(), slot.width, slot.property, weight);
        layerTouched_[static_cast<size_t>(si)] = 1;
    }
}

void Animator::WritePose() {
    if (slots_.empty()) return;
    // Slots are computed from the rest pose but written back only if some layer touched them, so a
    // property nothing drives this frame is left as other code set it.
    pose_ = rest_;
    std::fill(touched_.begin(), touched_.end(), 0);
    for (size_t l = 0; l < layers_.size(); ++l) {
        const LayerRuntime& r = layers_[l];
        const float w = l == 0 ? 1.0f : std::clamp(r.weight, 0.0f, 1.0f);
        if (w <= 0 || r.current.state < 0) continue;
        // Starting from the lower layers' result lets a fade blend from it where the current state
        // has no channel. Example for one float: lower layers give 0, the current state 2, the
        // next state 6 at b = 0.25, so the layer holds 3; a layer weight of 0.5 then brings the
        // pose to 1.5.
        layerPose_ = pose_;
        std::fill(layerTouched_.begin(), layerTouched_.end(), 0);
        SampleState(static_cast<int>(l), r.current, 1, layerPose_);
        if (r.next.state >= 0) {
            const float b =
                r.blendDuration > 0 ? std::clamp(r.blendTime / r.blendDuration, 0.0f, 1.0f) : 1.0f;
            // The next state fades in over whatever the current one (or the layers below) left.
            SampleState(static_cast<int>(l), r.next, b, layerPose_);
        }
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!layerTouched_[i]) continue;
            const Slot& s = slots_[i];
            BlendInto(&pose_[static_cast<size_t>(s.offset)],
                      &layerPose_[static_cast<size_t>(s.offset)], s.width, s.property, w);
            touched_[i] = 1;
        }
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!touched_[i]) continue;
        const Slot& s = slots_[i];
        Transform* t = s.transform.get();
        // The node may have been destroyed since Rebind; its slot is then skipped.
        if (!t) continue;
        const float* v = &pose_[static_cast<size_t>(s.offset)];
        MorphWeightsTarget* morph = s.weights.get();
        switch (s.property) {
            case AnimatedProperty::Translation:
                t->SetLocalPosition({v[0], v[1], v[2]});
                break;
            case AnimatedProperty::Rotation:
                t->SetLocalRotation(ReadQuat(v));
                break;
            case AnimatedProperty::Scale:
                t->SetLocalScale({v[0], v[1], v[2]});
                break;
            default:
                if (morph)
                    morph->SetMorphWeights(std::span<const float>(v, static_cast<size_t>(s.width)));
                break;
        }
    }
}

// ---- IK

Transform* Animator::GetIKBone(AvatarIKGoal goal) const {
    return ikEnds_[static_cast<size_t>(goal)].get();
}

void Animator::RestoreIK() {
    // Runs backwards because a bone can be recorded more than once, for example when two chains
    // share a parent. The oldest entry holds the rotation from before any IK, so it must be
    // written last.
    for (auto it = ikRestore_.rbegin(); it != ikRestore_.rend(); ++it)
        if (it->first) it->first->SetLocalRotation(it->second);
    ikRestore_.clear();
}

void Animator::RunIK() {
    std::vector<AnimatorIKReceiver*> receivers;
    for (auto& c : gameObject()->components())
        if (auto* r = dynamic_cast<AnimatorIKReceiver*>(c.get())) receivers.push_back(r);
    if (receivers.empty()) return;
    // Receivers set their goals in these calls, once per layer with an IK pass. Solving follows
    // after all of them, so a later layer can override an earlier one's goal.
    for (size_t l = 0; l < layers_.size(); ++l)
        if (running_->layers[l].ikPass)
            for (AnimatorIKReceiver* r : receivers) r->OnAnimatorIK(static_cast<int>(l));
    auto remember = [this](Transform* t) { ikRestore_.emplace_back(t, t->localRotation()); };
    for (size_t g = 0; g < goals_.size(); ++g) {
        IKGoal& goal = goals_[g];
        Transform* end = ikEnds_[g].get();
        Transform* mid = end ? end->parent() : nullptr;
        Transform* root = mid ? mid->parent() : nullptr;
        // The chain is the end bone, its parent and its grandparent, so a goal without two
        // ancestors above its bone is skipped.
        if (root && (goal.positionWeight > 0 || goal.rotationWeight > 0)) {
            // Recorded before the solver turns them; RestoreIK puts these rotations back at the
            // start of the next Evaluate.
            remember(root), remember(mid), remember(end);
            anim::SolveTwoBone(*root, *mid, *end, goal.position, goal.positionWeight);
            // Comes after the solve, because turning the two upper bones carries the end bone
            // along and would spoil a rotation set earlier.
            if (goal.rotationWeight > 0)
                end->SetRotation(glm::slerp(end->rotation(), goal.rotation,
                                            std::clamp(goal.rotationWeight, 0.0f, 1.0f)));
        }
        // Goals last for one solve, so receivers have to set them again each frame.
        goal = IKGoal{};
    }
    if (Transform* head = head_.get(); head && lookAt_.weight > 0) {
        remember(head);
        anim::LookAt(*head, transform()->forward(), lookAt_.position, lookAt_.weight);
    }
    lookAt_ = LookAtGoal{};
}

// ---- queries

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0) return {};
    // Runtime state counts only while running_ matches controller; after a swap it still describes
    // the old one.
    if (running_ == controller && static_cast<size_t>(layer) < layers_.size())
        return Info(layer, layers_[static_cast<size_t>(layer)].current);
    // Not started yet: the default state at its start.
    if (controller && static_cast<size_t>(layer) < controller->layers.size()) {
        const AnimatorLayer& l = controller->layers[static_cast<size_t>(layer)];
        AnimatorStateInfo info;
        info.layer = layer;
        info.name = l.states[static_cast<size_t>(l.defaultIndex)].name;
        return info;
    }
    return {};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // Outside a fade this returns an info with just the layer set, because `next` then has state
    // -1.
    if (layer < 0 || running_ != controller || static_cast<size_t>(layer) >= layers_.size())
        return {};
    return Info(layer, layers_[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && running_ == controller && static_cast<size_t>(layer) < layers_.size() &&
           layers_[static_cast<size_t>(layer)].next.state >= 0;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer == 0) return 1;
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return 0;
    return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Initialize resets the weights from the controller, so it must run before the new one is
    // stored. The value is kept as given and clamped to 0..1 in WritePose; requests for layer 0 or
    // an unknown layer are ignored.
    if (controller != running_) Initialize();
    if (layer > 0 && static_cast<size_t>(layer) < layers_.size())
        layers_[static_cast<size_t>(layer)].weight = weight;
}

// ---- registration

void RegisterAnimTypes() {
    TypeRegistry::Instance().RegisterComponent<Animator>("Animator");
    // Scene callbacks set a prop's trigger by name, as an interaction's tap list does.
    TypeRegistry::Instance().RegisterMethod<Animator, const std::string&>("SetTrigger",
                                                                          &Animator::SetTrigger);
    AssetLoaders::Register<AnimatorController>(
        [](std::span<const uint8_t> bytes, const std::string& path,
           std::string& error) -> std::shared_ptr<AnimatorController> {
            // The bytes are viewed as text without a copy, so they need to live only for the
            // parse. On failure the message goes out through `error` and the result is null.
            auto controller = AnimatorController::Parse(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
            if (!controller) error = controller.error();
            return controller ? *controller : nullptr;
        });
}
