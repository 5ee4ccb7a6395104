#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/engine/TypeRegistry.h"

void Animator::SetTrigger(const std::string& name) {
    history_.push_back(name);
    if (!IsTriggerSet(name)) pending_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(pending_, name); }

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(pending_.begin(), pending_.end(), name) != pending_.end();
}

void RegisterAnimTypes() { TypeRegistry::Instance().RegisterComponent<Animator>("Animator"); }
