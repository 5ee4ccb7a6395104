#pragma once
// A component with a lifecycle. The frame loop calls, in order a behaviour sees them:
// Awake (once, when its object is first active), OnEnable, Start (before its first Update),
// FixedUpdate, Update, LateUpdate, OnGUI, OnDisable, OnDestroy; plus application pause and
// focus notices, trigger messages (physics, in the fixed step) and particle collisions. Lifecycle
// hooks are public so the loop can tell which ones a type overrides and only visit those.
// Deactivating the object disables the behaviour and stops its routines.
#include <array>
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class Collider;

namespace detail {
// The per-frame hooks a behaviour may override, in the order a frame runs them; the engine keeps
// one list of behaviours per slot.
enum class Slot { FixedUpdate, Update, LateUpdate, OnGUI, Count };
constexpr int kSlotCount = static_cast<int>(Slot::Count);
constexpr unsigned SlotBit(Slot slot) {
    return 1u << static_cast<int>(slot);
}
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

    // Behaviours of a scene are walked every frame: they have the pool's arena of their own
    // with their routines, so those made together lie together (see SmallPool.h).
    static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
    static void operator delete(void* p, std::size_t size) { detail::PoolFree(p, size); }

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
        // Its hooks (but the per-frame ones, which the engine marks apart) and routines now on
        // the call stack.
        int running = 0;
        unsigned hooks = 0;  // SlotBit of each per-frame hook the type overrides
        std::array<int, detail::kSlotCount> slots = NoSlots();  // index in each slot's list

        static constexpr std::array<int, detail::kSlotCount> NoSlots() {
            std::array<int, detail::kSlotCount> none{};
            none.fill(-1);
            return none;
        }
    };
    LifecycleState& lifecycle() { return state_; }
    const LifecycleState& lifecycle() const { return state_; }
    detail::Task* firstTask() const { return tasks_.get(); }
    // The owner's list holds a reference to each of its tasks; detaching drops it.
    void AttachTask(detail::TaskRef t);
    void DetachTask(detail::Task* t);

private:
    bool enabled_ = true;
    LifecycleState state_;
    detail::TaskRef tasks_;
};

namespace detail {
// Counts a behaviour's hook or routine as running for as long as it is on the call stack, so
// DestroyImmediate of its object waits for the end of the frame. Whoever calls a behaviour's
// message hooks (triggers, collisions) holds one around the call.
class RunningHook {
public:
    explicit RunningHook(Behaviour* b) : count_(b ? &b->lifecycle().running : nullptr) {
        if (count_) ++*count_;
    }
    ~RunningHook() {
        if (count_) --*count_;
    }
    RunningHook(const RunningHook&) = delete;
    RunningHook& operator=(const RunningHook&) = delete;

private:
    int* count_;
};

// Which per-frame hooks T overrides, read from the types of its member functions.
template <class T>
constexpr unsigned OverriddenHooks() {
    using Inherited = void (Behaviour::*)();
    static_assert(kSlotCount == 4, "a new frame slot needs its line here");
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Inherited>)
        m |= SlotBit(Slot::FixedUpdate);
    if constexpr (!std::is_same_v<decltype(&T::Update), Inherited>) m |= SlotBit(Slot::Update);
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Inherited>)
        m |= SlotBit(Slot::LateUpdate);
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), Inherited>) m |= SlotBit(Slot::OnGUI);
    return m;
}
}  // namespace detail
