#pragma once
// The world and its frame loop. One frame:
//   pause and focus notices -> platform event hooks (input) -> pending Starts -> fixed steps
//   (FixedUpdate, physics hooks with their trigger messages, routines waiting a fixed step) ->
//   Starts of behaviours enabled since -> Update -> routines waiting for the next frame, seconds
//   or a condition -> tween hooks -> animator hooks -> LateUpdate -> OnGUI -> render hooks ->
//   routines waiting for the end of the frame -> deferred destroys -> post-frame hooks -> a
//   pending scene load.
// One engine is current at a time (the host's, or a test's); everything runs on the thread that
// created it, and debug builds stop a call to Current() from any other.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Subsystem.h"
#include "platform/engine/Time.h"

// Where a platform library's hook runs in the frame (see the order above).
enum class FramePhase {
    PlatformEvents,  // first (input), so this frame's Starts and updates see it
    Physics,         // after each fixed step's FixedUpdate
    Tweens,
    Animators,
    Render,
    PostFrame,  // after the deferred destroys, before a pending scene load
    Shutdown,   // once, when the engine is torn down, after every object is gone and before
                // the subsystems are
    Count
};

class Engine {
public:
    explicit Engine(Clock& clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // Runs one frame at the clock's current time.
    void Frame();

    Clock& clock() const { return *clock_; }
    detail::TimeState& time() { return time_; }
    DeviceFacts& facts() { return facts_; }
    ScreenState& screen() { return screen_; }
    int targetFrameRate = 60;
    bool focused = true;
    // Set by Application::Quit; the host ends its loop after the frame.
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // Per-frame service for platform libraries. Hooks added during a phase run from the next one.
    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // This engine's T, made on first use (see Subsystem.h). An index, not a lookup by name: a
    // per-object caller may still keep the reference, which lives as long as the engine.
    template <class T>
    T& Subsystem() {
        const std::size_t i = detail::SubsystemIndex<T>();
        if (i < subsystems_.size() && subsystems_[i]) return static_cast<T&>(*subsystems_[i]);
        return static_cast<T&>(MakeSubsystem(i, &Make<T>));
    }
    // This engine's T if it has been made, else null.
    template <class T>
    T* FindSubsystem() const {
        const std::size_t i = detail::SubsystemIndex<T>();
        return i < subsystems_.size() ? static_cast<T*>(subsystems_[i]) : nullptr;
    }

    // Application notices, delivered at the start of the next frame.
    void QueuePause(bool paused);
    void QueueFocus(bool focused);

    // Every object of the world, in creation order. While a batch of destroys runs (the end of
    // the frame's, a scene's unload) the slots of objects already freed are empty, and are
    // closed when the batch ends: code that may run from an OnDestroy skips empty slots.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    GameObject* CreateObject(std::string name);
    void Destroy(Object* o);
    // Refused (logged, and done at the end of the frame instead) while a hook or routine of the
    // object, or of one under it, is running: it would free the object whose code is running.
    void DestroyImmediate(Object* o);

    // Scene bookkeeping: objects created now belong to this scene handle.
    int activeSceneHandle = 0;
    void DestroySceneObjects(int sceneHandle);
    std::function<void()> pendingSceneLoad;

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Application;
    friend void detail::Schedule(detail::Task*, detail::WaitKind, double, std::function<bool()>);
    friend void detail::OnComponentAdded(Component*);
    using Slot = detail::Slot;

    // Lifecycle, driven by GameObject and Behaviour.
    void Activate(GameObject* go);
    void Deactivate(GameObject* go);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void WakeComponent(Component* c);
    Coroutine StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(detail::Task* task);
    void StopAllRoutines(Behaviour* owner);
    void Schedule(detail::Task* task, detail::WaitKind kind, double amount,
                  std::function<bool()> until);

    struct Wait {
        detail::TaskRef task;
        detail::WaitKind kind;
        double target;
        std::unique_ptr<std::function<bool()>> until;  // only for Until waits
        int frame;
    };
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };

    void AdvanceTime();
    void RunHooks(FramePhase phase);
    void RunStarts();
    static bool AwaitsDestroy(const GameObject* go);
    // A hook or routine of the behaviour (or of one on the object or under it) is running.
    bool Running(const Behaviour* b) const { return b == listRunner_ || b->lifecycle().running; }
    bool Running(const GameObject* go) const;
    void RunList(Slot slot);
    void CompactList(int slot);
    void ResumeWaits(std::vector<Wait>& queue, bool frameWaits);
    void Resume(detail::Task* task);
    void FinishTask(detail::Task* task);
    void RunPendingDestroys();
    void DestroyNow(GameObject* go);
    // Destroys in a batch leave empty slots in the object list, closed once when the outermost
    // batch ends, so destroying N objects costs N rather than N squared.
    struct DestroyBatch {
        explicit DestroyBatch(Engine& e) : engine(e) { ++engine.destroyBatches_; }
        ~DestroyBatch() {
            if (--engine.destroyBatches_ == 0) engine.CloseObjectHoles();
        }
        Engine& engine;
    };
    void CloseObjectHoles();
    void DestroyComponentNow(Component* c);
    void Broadcast(const std::function<void(Behaviour*)>& fn);

    using SubsystemMaker = std::unique_ptr<EngineSubsystem> (*)(Engine&);
    template <class T>
    static std::unique_ptr<EngineSubsystem> Make(Engine& engine) {
        static_assert(std::is_base_of_v<EngineSubsystem, T>,
                      "a subsystem derives from EngineSubsystem");
        if constexpr (std::is_constructible_v<T, Engine&>)
            return std::make_unique<T>(engine);
        else
            return std::make_unique<T>();
    }
    EngineSubsystem& MakeSubsystem(std::size_t index, SubsystemMaker make);
    void DestroySubsystems();

    Clock* clock_;
    Engine* previous_;
    detail::TimeState time_;
    DeviceFacts facts_;
    ScreenState screen_;
    double lastClock_ = 0;
    std::thread::id thread_ = std::this_thread::get_id();
    bool quitRequested_ = false;
    int exitCode_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    int destroyBatches_ = 0;
    bool objectHoles_ = false;
    std::vector<Behaviour*> lists_[detail::kSlotCount];
    int listHoles_[detail::kSlotCount] = {};
    int iterating_[detail::kSlotCount] = {};
    Behaviour* listRunner_ = nullptr;  // whose FixedUpdate, Update, LateUpdate or OnGUI runs
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Behaviour>> starting_;  // RunStarts' and RunPendingDestroys' working lists
    std::vector<Ref<Object>> destroying_;
    std::vector<Wait> frameWaits_, fixedWaits_, endOfFrameWaits_;
    std::vector<Wait> dueWaits_, keptWaits_;  // ResumeWaits' working lists, reused
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::vector<EngineSubsystem*> subsystems_;  // by SubsystemIndex
    // Owners in creation order (a subsystem counts as made when its constructor returns).
    std::vector<std::pair<std::size_t, std::unique_ptr<EngineSubsystem>>> madeSubsystems_;
    std::vector<std::size_t> makingSubsystems_;
    std::vector<std::pair<bool, bool>> notices_;  // (isPause, value)
};

// A platform library's per-frame pump as a subsystem: `EnsurePump<&Lib::Pump>(engine)` adds the
// pump to `phase` the first time, once per engine.
template <void (*Pump)(), FramePhase Phase>
struct FramePump final : EngineSubsystem {
    explicit FramePump(Engine& engine) { engine.AddHook(Phase, Pump); }
};
template <void (*Pump)(), FramePhase Phase = FramePhase::PlatformEvents>
void EnsurePump(Engine& engine) {
    engine.Subsystem<FramePump<Pump, Phase>>();
}

// Searches the world for an active (or any) component of type T, in creation order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (auto& go : Engine::Current().objects()) {
        if (!go || go->destroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (auto& go : Engine::Current().objects()) {
        if (!go || go->destroyPending() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
}

GameObject* FindObjectByName(const std::string& name, bool includeInactive = false);
