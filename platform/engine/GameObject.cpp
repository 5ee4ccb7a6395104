/*
 * Keeps each object's effective activation in step with its own flag, its parent's state and its
 * loading and destroy flags. SetActive, reparenting and waking all end in RefreshActivation, which
 * calls the current engine only when the wanted state differs from the present one. Creation and
 * destruction are passed on to that engine too.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"

int detail::NextComponentTypeId() {
    static int next = 0;
    return next++;
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject* GameObject::Create(std::string name) {
    return Engine::Current().CreateObject(std::move(name));
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivation();
}

void GameObject::RefreshActivation() {
    Transform* parent = transform_->parent();
    // The parent's activeInHierarchy already accounts for its own ancestors, so looking one level
    // up is enough.
    bool want = activeSelf_ && !building_ && !destroyPending_ &&
                (!parent || parent->gameObject()->activeInHierarchy());
    if (want == activeInHierarchy_) return;
    if (want)
        Engine::Current().Activate(this);
    else
        Engine::Current().Deactivate(this);
}

void GameObject::OnParentChanged() {
    RefreshActivation();
}

void GameObject::WakeNow() {
    wakePending_ = false;
    RefreshActivation();
}

void detail::ObjectLoading::Building(GameObject* go) {
    // The flag must be set before the refresh, which reads it to decide that the object has to
    // sleep.
    go->building_ = true;
    go->RefreshActivation();
}
// Clears the flag without a refresh, so the object stays asleep until WakeNow or another refresh.
void detail::ObjectLoading::Built(GameObject* go) {
    go->building_ = false;
}
void detail::ObjectLoading::SetWakePending(GameObject* go) {
    go->wakePending_ = true;
}

void GameObject::RemoveComponent(Component* c) {
    auto it =
        std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    // The list owns its components, so erasing frees c and the caller's pointer dangles; a
    // component not in the list is ignored.
    if (it != components_.end()) components_.erase(it);
}

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->CompareTag(t);
}

void Destroy(Object* object) {
    Engine::Current().Destroy(object);
}
void DestroyImmediate(Object* object) {
    Engine::Current().DestroyImmediate(object);
}
