#pragma once
// A scene object: name, tag, layer, active flag, a Transform and components. The world owns
// every object; create them with GameObject::Create and remove them with Destroy.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

class GameObject;

namespace detail {
void OnComponentAdded(Component* c);

// The prefab loader's hold on the objects it makes: asleep while it builds them, then each
// top-level one waiting for its turn to wake. Engine code only.
struct ObjectLoading {
    // Puts a new object to sleep until Built.
    static void Building(GameObject* go);
    // Done building; it stays asleep until woken.
    static void Built(GameObject* go);
    static void SetWakePending(GameObject* go);
};
}  // namespace detail

class GameObject final : public Object {
public:
    // Pooled beside the object, as the components are (see SmallPool.h).
    using ComponentList =
        std::vector<std::unique_ptr<Component>, detail::PoolAllocator<std::unique_ptr<Component>>>;

    // Created active in the running scene.
    static GameObject* Create(std::string name = "GameObject");

    const std::string& name() const override { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    const ComponentList& components() const { return components_; }

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>();
        T* c = owned.get();
        c->gameObject_ = this;
        c->typeId_ = detail::ComponentTypeId<T>();
        if constexpr (std::is_base_of_v<Behaviour, T>)
            c->lifecycle().hooks = detail::OverriddenHooks<T>();
        components_.push_back(std::move(owned));
        detail::OnComponentAdded(c);
        return c;
    }

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return transform_;
        } else {
            for (auto& c : components_)
                if (auto* t = detail::CastComponent<T>(c.get())) return t;
            return nullptr;
        }
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
        return out;
    }

    // Calls fn(T*) for each component of type T, without building a list.
    template <class T, class F>
    void ForEachComponent(F&& fn) const {
        for (auto& c : components_)
            if (auto* t = detail::CastComponent<T>(c.get())) fn(t);
    }

    // This object first, then its ancestors; inactive ones only when asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (Transform* t = transform_; t; t = t->parent()) {
            GameObject* go = t->gameObject();
            if (!includeInactive && !go->activeInHierarchy()) continue;
            if (T* c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }

    // Depth first, this object first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(this, includeInactive, out);
        return out;
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // Engine side.
    void OnParentChanged();
    // Its loader is still building it (it stays asleep until then).
    bool building() const { return building_; }
    // Destroy was called on it or an ancestor; it goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    // A loaded top-level object that is active but waits for its turn to wake.
    bool wakePending() const { return wakePending_; }
    // Wakes an object waiting for its turn, or one its loader kept asleep, now: it joins the
    // hierarchy's activation as if its turn had come. Nothing for one awake already.
    void WakeNow();
    // Its place in the world's creation order; -1 once taken out.
    int worldIndex() const { return worldIndex_; }
    // The scene it was created in.
    int sceneHandle() const { return sceneHandle_; }
    void RemoveComponent(Component* c);

private:
    friend class Engine;
    friend struct detail::ObjectLoading;
    explicit GameObject(std::string name);
    void RefreshActivation();

    template <class T>
    static void CollectInChildren(const GameObject* go, bool includeInactive,
                                  std::vector<T*>& out) {
        if (!includeInactive && !go->activeInHierarchy()) return;
        for (auto& c : go->components_)
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
        for (Transform* child : go->transform_->children())
            CollectInChildren<T>(child->gameObject(), includeInactive, out);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool building_ = false;
    bool wakePending_ = false;
    bool destroyPending_ = false;
    bool tearingDown_ = false;  // its OnDestroy pass has begun; it is freed when that ends
    int worldIndex_ = -1;
    int sceneHandle_ = 0;
    Transform* transform_ = nullptr;
    ComponentList components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

// Removal at the end of the frame (after every routine waiting for it); a whole object takes
// its children with it.
void Destroy(Object* object);
// Removal now. From a hook or routine of the object (or of one under it) it is refused with an
// error and done at the end of the frame, as Destroy does.
void DestroyImmediate(Object* object);

// Hands a message (a trigger, a particle collision) to each behaviour of `go` enabled when it
// starts and still enabled at its turn, counted as a running hook while it runs.
template <class F>
void SendToBehaviours(GameObject& go, F message) {
    std::vector<Ref<Behaviour>> receivers;
    go.ForEachComponent<Behaviour>([&](Behaviour* b) {
        if (b->isActiveAndEnabled()) receivers.emplace_back(b);
    });
    for (auto& r : receivers) {
        if (!r || !r->isActiveAndEnabled()) continue;
        detail::RunningHook running(r.get());
        message(r.get());
    }
}
