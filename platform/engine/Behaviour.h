#pragma once
// A component with a lifecycle. The frame loop calls, in order a behaviour sees them:
// Awake (once, when its object is first active), OnEnable, Start (before its first Update),
// FixedUpdate, Update, LateUpdate, OnGUI, OnDisable, OnDestroy; plus application pause and
// focus notices, trigger messages (physics, in the fixed step) and particle collisions. Lifecycle
// hooks are public so the loop can tell which ones a type overrides and only visit those.
// Deactivating the object disables the behaviour and stops its routines.
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class Collider;

namespace detail {
enum Hook : unsigned {
    kFixedUpdate = 1,
    kUpdate = 2,
    kLateUpdate = 4,
    kOnGUI = 8,
};
constexpr int kHookCount = 4;
}  // namespace detail

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    // A particle of a system on this object hit `other`, or one from `other` hit this object.
    virtual void OnParticleCollision(GameObject* /*other*/) {}

    // Runs the routine now up to its first wait. Fails (logged) on an inactive object.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // Engine side.
    struct LifecycleState {
        bool awoken = false;
        bool enabledCalled = false;  // OnEnable ran without a matching OnDisable yet
        bool started = false;
        bool startQueued = false;
        bool destroyed = false;
        bool destroyQueued = false;  // Destroy was called; it goes at the end of the frame
        unsigned hooks = 0;
        int slots[detail::kHookCount] = {-1, -1, -1, -1};
    };
    LifecycleState& lifecycle() { return state_; }
    detail::Task* firstTask() const { return tasks_; }
    void AttachTask(detail::Task* t);
    void DetachTask(detail::Task* t);

private:
    bool enabled_ = true;
    LifecycleState state_;
    detail::Task* tasks_ = nullptr;
};

namespace detail {
// Which per-frame hooks T overrides, read from the types of its member functions.
template <class T>
constexpr unsigned OverriddenHooks() {
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
        m |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
        m |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) m |= kOnGUI;
    return m;
}
}  // namespace detail
