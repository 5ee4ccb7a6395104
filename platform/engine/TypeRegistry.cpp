/*
 * Finds component types by name or C++ type, and runs methods that scene data names as text. Both
 * maps hold indices into one vector, since growing it moves the entries. A callback list sends its
 * scene calls through the registry one by one, then runs its code listeners.
 */
#include "platform/engine/TypeRegistry.h"

#include "platform/engine/Debug.h"

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(ComponentType t) {
    // The first registration of a type stands: repeating it, even under another name, changes
    // nothing.
    if (byType_.count(t.type)) return;
    size_t index = types_.size();
    byName_[t.name] = index;
    byType_[t.type] = index;
    types_.push_back(std::move(t));
}

// The pointer leads into the vector, so use it before another type is added.
const ComponentType* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &types_[it->second];
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : &types_[it->second];
}

namespace {
// The argument as the log shows it, cut short so a large one does not flood the line.
std::string ArgumentText(const Json& argument) {
    constexpr size_t kShown = 60;
    std::string text = argument.dump();
    if (text.size() > kShown) {
        text.resize(kShown);
        text += "...";
    }
    return text;
}
}  // namespace

bool TypeRegistry::Invoke(Object* target, const std::string& method, const Json& argument,
                          FieldContext* context) const {
    auto it = methods_.find(method);
    if (!target || it == methods_.end()) return false;
    auto callOn = [&](Object* o) {
        for (auto& call : it->second) {
            Result<bool> r = call(o, argument, context);
            if (!r.ok()) {
                Debug::LogError("object '" + target->name() + "': method '" + method +
                                "': argument " + ArgumentText(argument) + ": " + r.error());
                return true;
            }
            if (*r) return true;
        }
        return false;
    };
    // The target itself comes first, then its components in order. The first that takes the call
    // ends the search, so a second component of the same type is not called.
    if (callOn(target)) return true;
    if (auto* go = dynamic_cast<GameObject*>(target))
        for (auto& c : go->components())
            if (callOn(c.get())) return true;
    return false;
}

void CallbackList::Invoke() const {
    for (const auto& call : calls) {
        if (!call.target) continue;  // a destroyed target is skipped, as scene events do
        // No context is passed, so an asset argument arrives empty.
        if (!TypeRegistry::Instance().Invoke(call.target.get(), call.method, call.argument))
            Debug::LogError("No method '" + call.method + "' on '" + call.target->name() + "'");
    }
    listeners.Invoke();
}
