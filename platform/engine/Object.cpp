#include "platform/engine/Object.h"

#include <unordered_map>

namespace {
int nextInstanceId = 1;
std::unordered_map<int, Object*>& Registry() {
    static std::unordered_map<int, Object*> objects;
    return objects;
}
}  // namespace

void detail::Release(Life* l) {
    if (l && --l->refs == 0) delete l;
}

Object::Object() : life_(new detail::Life{this, 1}), instanceId_(nextInstanceId++) {
    Registry().emplace(instanceId_, this);
}

Object::~Object() {
    Registry().erase(instanceId_);
    life_->object = nullptr;
    detail::Release(life_);
}

Object* Object::FindByInstanceID(int id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}
