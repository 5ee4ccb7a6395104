/*
 * Turns controller JSON into a checked set of layers, states and transitions, then attaches the
 * clips and event assets it names. Parse fills the fields and runs Validate, which turns state
 * names into indices. Resolve is a separate step because it needs an asset resolver, and reading a
 * controller field through JsonIO runs it before handing the controller over. Errors travel as
 * text, with an empty string for success, and the first problem ends the work. Clip lookup goes
 * through one process-wide table of finders keyed by file suffix, so a finder must be registered
 * before a controller that needs it is resolved.
 */
#include "platform/anim/AnimatorController.h"

#include <map>
#include <set>

namespace {

// The enum value is the index into the table, so names must stay in enumerator order and v must be
// a real value, not Count.
template <class E, size_t N>
Json WriteName(E v, const std::array<std::string_view, N>& names) {
    return Json(std::string(names[static_cast<size_t>(v)]));
}

// The position of the matching name becomes the enum value: "Int" is at index 1, so it reads as
// AnimatorParameterType::Int. Matching is case-sensitive, and v is left untouched on failure.
template <class E, size_t N>
bool ReadName(const Json& j, E& v, const std::array<std::string_view, N>& names,
              std::string& error) {
    if (j.is_string()) {
        for (size_t i = 0; i < N; ++i)
            if (names[i] == j.get<std::string>()) {
                v = static_cast<E>(i);
                return true;
            }
    }
    error = "expected one of";
    for (size_t i = 0; i < N; ++i) error += std::string(i ? ", " : " ") + std::string(names[i]);
    return false;
}

// A function-local static is built on first use, so registration also works from static
// initializers in other source files, whatever order they run in.
std::map<std::string, AnimationClipSources::Finder>& Finders() {
    static std::map<std::string, AnimationClipSources::Finder> finders;
    return finders;
}

// Looks the target up in the given layer only, so a transition cannot lead into another layer. The
// index is stored in t as a side effect.
std::string CheckTransition(const AnimatorLayer& layer, AnimatorTransition& t,
                            const std::string& where, const AnimatorController& c) {
    t.toIndex = layer.FindState(t.to);
    if (t.toIndex < 0) return where + ": no state '" + t.to + "' in layer '" + layer.name + "'";
    if (!t.hasExitTime && t.conditions.empty())
        return where + " to '" + t.to + "' has neither an exit time nor a condition";
    for (const AnimatorCondition& cond : t.conditions) {
        const AnimatorParameter* p = c.FindParameter(cond.parameter);
        if (!p) return where + " to '" + t.to + "': no parameter '" + cond.parameter + "'";
        // The kind of parameter and the kind of test must agree. A Float with Greater gives false
        // and false and passes; a Float with If, the default mode, gives false and true and is
        // refused.
        const bool flag =
            p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
        const bool test = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
        if (flag != test)
            return where + " to '" + t.to + "': parameter '" + cond.parameter +
                   "' cannot be tested with " +
                   std::string(kConditionModeNames[static_cast<size_t>(cond.mode)]);
    }
    return {};
}

}  // namespace

Json JsonIO<AnimatorParameterType>::Write(const AnimatorParameterType& v, FieldContext*) {
    return WriteName(v, kAnimatorParameterTypeNames);
}
bool JsonIO<AnimatorParameterType>::Read(const Json& j, AnimatorParameterType& v, FieldContext*,
                                         std::string& error) {
    return ReadName(j, v, kAnimatorParameterTypeNames, error);
}
Json JsonIO<ConditionMode>::Write(const ConditionMode& v, FieldContext*) {
    return WriteName(v, kConditionModeNames);
}
bool JsonIO<ConditionMode>::Read(const Json& j, ConditionMode& v, FieldContext*,
                                 std::string& error) {
    return ReadName(j, v, kConditionModeNames, error);
}

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view parameterName) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

// Fills defaultIndex and toIndex along the way, so it has to run again after states are added,
// removed or reordered. After an error, later indices may be unfilled.
std::string AnimatorController::Validate() {
    std::set<std::string> names;
    for (const AnimatorParameter& p : parameters)
        if (!names.insert(p.name).second) return "parameter '" + p.name + "' is declared twice";
    if (layers.empty()) return "a controller needs at least one layer";
    for (AnimatorLayer& layer : layers) {
        if (layer.states.empty()) return "layer '" + layer.name + "' has no states";
        // A new set for each layer: two layers may both have an "Idle", one layer may not have it
        // twice.
        std::set<std::string> stateNames;
        for (const AnimatorState& s : layer.states)
            if (!stateNames.insert(s.name).second)
                return "layer '" + layer.name + "' has two states named '" + s.name + "'";
        // With no default named, state 0 is used; it exists because a layer without states was
        // turned away above.
        layer.defaultIndex = layer.defaultState.empty() ? 0 : layer.FindState(layer.defaultState);
        if (layer.defaultIndex < 0)
            return "layer '" + layer.name + "': no default state '" + layer.defaultState + "'";
        for (AnimatorState& s : layer.states) {
            for (AnimatorTransition& t : s.transitions)
                if (auto e = CheckTransition(layer, t, "transition from '" + s.name + "'", *this);
                    !e.empty())
                    return e;
        }
        for (AnimatorTransition& t : layer.anyStateTransitions)
            if (auto e = CheckTransition(layer, t, "any-state transition", *this); !e.empty())
                return e;
    }
    return {};
}

Result<std::shared_ptr<AnimatorController>> AnimatorController::Parse(std::string_view text,
                                                                      const std::string& path) {
    auto fail = [&](const std::string& why) {
        return Error{"animator controller '" + path + "': " + why};
    };
    std::string error;
    Json j = ParseJson(std::string(text), error);
    if (!error.empty()) return fail(error);
    auto controller = std::make_shared<AnimatorController>();
    if (std::string why = FromJson(j, *controller); !why.empty()) return fail(why);
    if (std::string why = controller->Validate(); !why.empty()) return fail(why);
    return controller;
}

// The flag is set only once everything has loaded, so a failed call can be repeated; the assets
// and clips already found are then skipped.
std::string AnimatorController::Resolve(const AnimAssetResolver& resolve) {
    if (resolved_) return {};
    for (AnimatorLayer& layer : layers)
        for (AnimatorState& s : layer.states) {
            const std::string where = "animator controller '" + path + "' state '" + s.name + "'";
            for (AnimationEvent& e : s.events) {
                const Json& a = e.argument;
                // Only an argument shaped like {"asset": "path"} is loaded; a plain value such as
                // 2 stays as it is. The shape tests come first because a["asset"] may only be read
                // once the key is known to exist.
                if (e.asset || !a.is_object() || !a.contains("asset") || !a["asset"].is_string())
                    continue;
                std::string error;
                e.asset = resolve(a["asset"].get<std::string>(), typeid(Asset), error);
                if (!e.asset) return where + " event '" + e.functionName + "': " + error;
            }
            if (s.clipPath.empty() || s.clip) continue;
            std::string error;
            s.clip = AnimationClipSources::Find(s.clipPath, resolve, error);
            if (!s.clip) return where + ": " + error;
        }
    resolved_ = true;
    return {};
}

// Registering a suffix again replaces its earlier finder.
void AnimationClipSources::Register(const std::string& suffix, Finder finder) {
    Finders()[suffix] = std::move(finder);
}

std::shared_ptr<AnimationClip> AnimationClipSources::Find(const std::string& path,
                                                          const AnimAssetResolver& resolve,
                                                          std::string& error) {
    // Splits at the last '#', so the file part may contain one itself: "a#b.glb#Wave" gives
    // "a#b.glb" and "Wave".
    const auto hash = path.rfind('#');
    if (hash == std::string::npos) {
        error = "clip '" + path + "' must be named as file#clip";
        return nullptr;
    }
    const std::string file = path.substr(0, hash), clip = path.substr(hash + 1);
    // The map is walked in sorted order and the first matching suffix decides, even if its finder
    // returns null. The size test keeps the subtraction from wrapping when the file name is
    // shorter than the suffix.
    for (const auto& [suffix, finder] : Finders())
        if (file.size() >= suffix.size() &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
            return finder(file, clip, resolve, error);
    error = "clip '" + path + "': no clips can be read from '" + file + "'";
    return nullptr;
}

Json JsonIO<std::shared_ptr<AnimatorController>>::Write(
    const std::shared_ptr<AnimatorController>& v, FieldContext* ctx) {
    if (!v) return Json(nullptr);
    if (ctx) return ctx->WriteAsset(v);
    return Json{{"asset", v->path}};
}

bool JsonIO<std::shared_ptr<AnimatorController>>::Read(const Json& j,
                                                       std::shared_ptr<AnimatorController>& v,
                                                       FieldContext* ctx, std::string& error) {
    // Null is accepted before the context is checked, so an empty field can be read without a
    // pack.
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
        error = "expected {\"asset\": \"path\"} or null";
        return false;
    }
    if (!ctx) {
        error = "assets need a pack";
        return false;
    }
    const std::string path = j["asset"].get<std::string>();
    auto asset = ctx->ReadAsset(path, typeid(AnimatorController));
    if (!asset) {
        error = asset.error();
        return false;
    }
    auto controller = std::dynamic_pointer_cast<AnimatorController>(*asset);
    if (!controller) {
        error = "asset '" + path + "' is not an animator controller";
        return false;
    }
    // v is assigned only after this succeeds, so a failed read keeps the old controller. For a
    // controller that another field has already resolved, the call returns at once.
    error = controller->Resolve(ResolverOf(*ctx));
    if (!error.empty()) return false;
    v = std::move(controller);
    return true;
}
