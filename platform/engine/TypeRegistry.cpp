/*
 * Looks up component types by name or C++ type and calls registered methods by name.
 * CallbackList::Invoke sends its stored calls through the registry, then runs its code listeners.
 */
#include "platform/engine/TypeRegistry.h"

#include "platform/engine/Debug.h"

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(ComponentType t) {
    // The first registration of a type wins, so adding it again is harmless.
    if (byType_.count(t.type)) return;
    // The maps hold positions rather than pointers, which stay right as types_ grows.
    size_t index = types_.size();
    byName_[t.name] = index;
    byType_[t.type] = index;
    types_.push_back(std::move(t));
}

const ComponentType* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &types_[it->second];
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : &types_[it->second];
}

bool TypeRegistry::Invoke(Object* target, const std::string& method, const Json& argument,
                          FieldContext* context) const {
    auto it = methods_.find(method);
    if (!target || it == methods_.end()) return false;
    // Each entry returns false when it does not fit the object. The target itself is tried first,
    // then a GameObject's components in order, and the first that accepts ends the search.
    for (auto& call : it->second)
        if (call(target, argument, context)) return true;
    if (auto* go = dynamic_cast<GameObject*>(target))
        for (auto& c : go->components())
            for (auto& call : it->second)
                if (call(c.get(), argument, context)) return true;
    return false;
}

void CallbackList::Invoke() const {
    for (const auto& call : calls) {
        if (!call.target) continue;  // a destroyed target is skipped, as scene events do
        if (!TypeRegistry::Instance().Invoke(call.target.get(), call.method, call.argument))
            Debug::LogError("No method '" + call.method + "' on '" + call.target->name() + "'");
    }
    listeners.Invoke();
}
