#pragma once
// Delivery of pointer events to handler components. A handler counts while its object is
// active and, for behaviours, while it is enabled.
#include <vector>

#include "platform/engine/GameObject.h"

namespace ExecuteEvents {

bool IsActiveHandler(const Component* c);

template <class H>
bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && IsActiveHandler(c.get())) return true;
    return false;
}

// Calls fn(handler) on every active H on `go` (a snapshot, so handlers may change the scene).
template <class H, class F>
bool Execute(GameObject* go, F&& fn) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && IsActiveHandler(c.get())) targets.emplace_back(c.get());
    for (auto& r : targets)
        if (r && IsActiveHandler(r.get()))
            if (auto* h = dynamic_cast<H*>(r.get())) fn(*h);
    return !targets.empty();
}

// `go` or its nearest ancestor with an active H.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (CanHandle<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Execute on GetEventHandler<H>(go); returns the object that handled it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, std::forward<F>(fn));
    return target;
}

}  // namespace ExecuteEvents
