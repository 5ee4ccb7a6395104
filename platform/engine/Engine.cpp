#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/engine/Debug.h"

namespace {
Engine* current = nullptr;
constexpr double kTimeEpsilon = 1e-9;
constexpr size_t kPrefetchAhead = 8;

// The hook each frame slot calls, in the order of detail::Slot.
constexpr void (Behaviour::*kSlotHooks[])() = {
    &Behaviour::FixedUpdate,
    &Behaviour::Update,
    &Behaviour::LateUpdate,
    &Behaviour::OnGUI,
};
static_assert(std::size(kSlotHooks) == detail::kSlotCount, "one hook per frame slot");

constexpr int Index(detail::Slot slot) {
    return static_cast<int>(slot);
}

#ifndef NDEBUG
[[noreturn]] void Fail(const char* message) {
    std::fprintf(stderr, "Engine::Current(): %s\n", message);
    std::abort();
}
#endif
}  // namespace

Engine::Engine(Clock& clock) : clock_(&clock), previous_(current) {
    // Engines nest: the newest is current and its destructor puts the previous one back, so they
    // must be destroyed in reverse order of creation.
    current = this;
    lastClock_ = clock.Now();
}

Engine::~Engine() {
    // Tear down the way a quitting app does: every object gets OnDisable and OnDestroy. An
    // OnDestroy may create objects, so the roots are taken again; a few passes, not forever, in
    // case one keeps creating them (what is left then is freed without its hooks).
    for (int guard = 0; guard < 8 && !objects_.empty(); ++guard) {
        std::vector<Ref<GameObject>> roots;
        for (auto& go : objects_)
            if (!go->transform()->parent()) roots.emplace_back(go.get());
        DestroyBatch batch(*this);
        for (auto& r : roots)
            if (r) DestroyNow(r.get());
    }
    for (auto* q : {&frameWaits_, &fixedWaits_, &endOfFrameWaits_}) q->clear();
    RunHooks(FramePhase::Shutdown);
    DestroySubsystems();
    current = previous_;
}

Engine& Engine::Current() {
#ifndef NDEBUG
    // Both checks exist only without NDEBUG; callers have to keep the two rules in every build.
    if (!current) Fail("no engine is running");
    if (std::this_thread::get_id() != current->thread_)
        Fail(
            "called off the engine's thread; objects, components and routines belong to the "
            "thread that created the engine (hand work back through the frame loop)");
#endif
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return current;
}

// ---- frame loop ----

void Engine::AdvanceTime() {
    double now = clock_->Now();
    // The first frame counts from the engine's creation, so loading time is part of it.
    double raw = now - lastClock_;
    lastClock_ = now;
    // A clock that steps back counts as 0, and a long stall is cut to the maximum: with a limit of
    // 0.1, a 3 second stall adds 0.1. Unscaled time is cut the same way.
    double dt = std::min(std::max(raw, 0.0), time_.maximumDeltaTime);
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // A timeScale of 0 stops fixed steps and Seconds waits, since both follow time_.time;
    // RealSeconds waits read the clock and go on.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
}

void Engine::Frame() {
    AdvanceTime();

    // Taken out before the broadcast, so a notice queued by one of the handlers is delivered next
    // frame.
    auto notices = std::move(notices_);
    notices_.clear();
    for (auto notice : notices) {
        // Plain locals: clang 14 cannot capture structured bindings in a lambda.
        const bool isPause = notice.first, value = notice.second;
        // Updated first, so the hooks already read the new value from Application::isFocused.
        if (!isPause) focused = value;
        Broadcast([&](Behaviour* b) {
            detail::RunningHook running(b);
            isPause ? b->OnApplicationPause(value) : b->OnApplicationFocus(value);
        });
    }
    RunHooks(FramePhase::PlatformEvents);
    // Gives behaviours enabled since the last frame their Start before their first FixedUpdate;
    // the second call below does the same before Update for those enabled during the fixed steps.
    RunStarts();

    // Catches fixed time up with scaled time. From 0 with a step of 0.02, a frame that reaches
    // 0.05 runs two steps, to 0.02 and 0.04, and the remaining 0.01 counts toward the next frame.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + kTimeEpsilon) {
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        RunList(Slot::FixedUpdate);
        RunHooks(FramePhase::Physics);  // waiting routines see the step's results
        ResumeWaits(fixedWaits_, false);
        time_.inFixedStep = false;
    }

    RunStarts();
    RunList(Slot::Update);
    ResumeWaits(frameWaits_, true);
    RunHooks(FramePhase::Tweens);
    RunHooks(FramePhase::Animators);
    RunList(Slot::LateUpdate);
    RunList(Slot::OnGUI);
    RunHooks(FramePhase::Render);
    ResumeWaits(endOfFrameWaits_, false);
    // Comes after the end-of-frame waits, so those routines can still use objects destroyed
    // earlier in the frame.
    RunPendingDestroys();
    RunHooks(FramePhase::PostFrame);
    if (pendingSceneLoad) {
        // Moved out before the call, so a load that requests another one leaves it for the next
        // frame.
        auto load = std::move(pendingSceneLoad);
        pendingSceneLoad = nullptr;
        load();
    }
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn) {
    // Hooks of one phase run in the order they were added.
    hooks_.push_back({nextHookId_, phase, std::move(fn)});
    return nextHookId_++;
}

// ---- subsystems ----

namespace detail {
std::size_t NextSubsystemIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

EngineSubsystem& Engine::MakeSubsystem(std::size_t index, SubsystemMaker make) {
    if (std::find(makingSubsystems_.begin(), makingSubsystems_.end(), index) !=
        makingSubsystems_.end()) {
        std::fprintf(stderr,
                     "Engine::Subsystem: a subsystem asked for itself while it was being made; "
                     "take what it needs from its constructor's arguments instead\n");
        std::abort();
    }
    makingSubsystems_.push_back(index);
    std::unique_ptr<EngineSubsystem> made = make(*this);
    makingSubsystems_.pop_back();
    // Those it made while being made are already in the table, ahead of it.
    if (index >= subsystems_.size()) subsystems_.resize(index + 1, nullptr);
    subsystems_[index] = made.get();
    madeSubsystems_.emplace_back(index, std::move(made));
    return *subsystems_[index];
}

void Engine::DestroySubsystems() {
    // Newest first: one made while another was being made (which uses it) outlives it. A
    // subsystem asked for during this (from a destructor) is made afresh and taken next.
    while (!madeSubsystems_.empty()) {
        auto [index, dying] = std::move(madeSubsystems_.back());
        madeSubsystems_.pop_back();
        dying.reset();  // still in the table while its destructor runs
        subsystems_[index] = nullptr;
    }
}

void Engine::RemoveHook(int id) {
    // Only empties the entry, because RunHooks may be walking the list by index; it erases empty
    // entries after its pass.
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}

void Engine::RunHooks(FramePhase phase) {
    // The count is taken once, so a hook added during the pass first runs the next time its phase
    // comes.
    for (size_t i = 0, n = hooks_.size(); i < n; ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        auto fn = hooks_[i].fn;  // the list may grow while it runs
        fn();
    }
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void Engine::QueuePause(bool paused) {
    notices_.push_back({true, paused});
}
void Engine::QueueFocus(bool f) {
    notices_.push_back({false, f});
}

void Engine::Broadcast(const std::function<void(Behaviour*)>& fn) {
    std::vector<Ref<Behaviour>> targets;
    for (auto& go : objects_) {
        if (!go || !go->activeInHierarchy()) continue;
        for (auto& c : go->components())
            if (auto* b = detail::CastComponent<Behaviour>(c.get());
                b && b->lifecycle().enabledCalled)
                targets.emplace_back(b);
    }
    for (auto& t : targets)
        if (t && t->lifecycle().enabledCalled) fn(t.get());
}

void Engine::RunStarts() {
    // The pass works in a spare list kept from frame to frame (as ResumeWaits does): a fresh
    // list for a whole scene's behaviours costs page faults and copies as it grows.
    while (!startQueue_.empty()) {
        std::vector<Ref<Behaviour>>& queue = starting_;
        queue.swap(startQueue_);
        for (auto& ref : queue) {
            Behaviour* b = ref.get();
            if (!b) continue;
            auto& s = b->lifecycle();
            s.startQueued = false;
            if (s.started || !s.enabledCalled || s.destroyed) continue;
            // Destroyed before its first frame (a duplicate service in its Awake): it never starts.
            if (s.destroyQueued || AwaitsDestroy(b->gameObject())) continue;
            s.started = true;
            detail::RunningHook running(b);
            b->Start();
        }
        queue.clear();
    }
}

bool Engine::AwaitsDestroy(const GameObject* go) {
    // The object's own flag first: most often it decides, without reading the transform.
    for (;;) {
        if (go->destroyPending_) return true;
        const Transform* parent = go->transform_->parent();
        if (!parent) return false;
        go = parent->gameObject();
    }
}

bool Engine::Running(const GameObject* go) const {
    // A walk with its own stack: a deep tree must not exhaust the thread's.
    std::vector<const GameObject*> stack{go};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_)
            if (auto* b = detail::CastComponent<Behaviour>(c.get()); b && Running(b)) return true;
        for (const Transform* child : g->transform_->children())
            stack.push_back(child->gameObject());
    }
    return false;
}

void Engine::RunList(Slot slot) {
    const int index = Index(slot);
    const auto hook = kSlotHooks[index];
    auto& list = lists_[index];
    // The hottest loop: the caller is marked by one pointer rather than by its running count.
    struct Restore {
        Behaviour*& runner;
        Behaviour* outer;
        ~Restore() { runner = outer; }
    } restore{listRunner_, listRunner_};
    ++iterating_[index];
    // Behaviours enabled during the pass wait for the next frame.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        // Behaviours made apart in time lie apart in memory: fetch one a few steps ahead.
        if (i + kPrefetchAhead < n) __builtin_prefetch(list[i + kPrefetchAhead]);
        Behaviour* b = list[i];
        if (!b || !b->lifecycle().started) continue;
        listRunner_ = b;
        (b->*hook)();
    }
    --iterating_[index];
    CompactList(index);
}

void Engine::CompactList(int slot) {
    if (iterating_[slot] || listHoles_[slot] == 0) return;
    auto& list = lists_[slot];
    std::erase(list, nullptr);
    // Each behaviour's stored index must match its place in the list, as DisableBehaviour writes
    // through it. When [A, null, C] closes up to [A, C], C's index goes from 2 to 1.
    for (size_t i = 0; i < list.size(); ++i) list[i]->lifecycle().slots[slot] = static_cast<int>(i);
    listHoles_[slot] = 0;
}

// ---- objects and lifecycle ----

GameObject* Engine::CreateObject(std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    go->components_.reserve(2);  // the transform and, nearly always, one more
    go->transform_ = go->AddComponent<Transform>();
    go->worldIndex_ = static_cast<int>(objects_.size());
    go->sceneHandle_ = activeSceneHandle;
    objects_.push_back(std::move(owned));
    go->RefreshActivation();
    return go;
}

void Engine::WakeComponent(Component* c) {
    auto* b = detail::CastComponent<Behaviour>(c);
    if (!b) return;
    auto& s = b->lifecycle();
    if (s.destroyed) return;
    if (!s.awoken) {
        // Set before the call, so a SetEnabled inside Awake takes effect at once and a nested
        // activation cannot run Awake again.
        s.awoken = true;
        detail::RunningHook running(b);
        b->Awake();
    }
    // Read after Awake, which may have switched the behaviour off or deactivated its object; then
    // OnEnable is not called.
    if (b->enabled() && b->gameObject()->activeInHierarchy() && !s.destroyed) EnableBehaviour(b);
}

void Engine::EnableBehaviour(Behaviour* b) {
    auto& s = b->lifecycle();
    if (s.enabledCalled) return;
    // The flag, the lists and the start queue are all set before OnEnable runs, so an OnEnable
    // that disables the behaviour again finds entries to undo.
    s.enabledCalled = true;
    for (int slot = 0; slot < detail::kSlotCount; ++slot) {
        if (!(s.hooks & detail::SlotBit(static_cast<Slot>(slot)))) continue;
        s.slots[slot] = static_cast<int>(lists_[slot].size());
        lists_[slot].push_back(b);
    }
    // Start is queued on the first enabling only. Disabling leaves the entry in the queue, and
    // RunStarts decides whether it still applies.
    if (!s.started && !s.startQueued) {
        s.startQueued = true;
        startQueue_.emplace_back(b);
    }
    detail::RunningHook running(b);
    b->OnEnable();
}

void Engine::DisableBehaviour(Behaviour* b) {
    auto& s = b->lifecycle();
    if (!s.enabledCalled) return;
    s.enabledCalled = false;
    for (int slot = 0; slot < detail::kSlotCount; ++slot) {
        if (s.slots[slot] < 0) continue;
        lists_[slot][s.slots[slot]] = nullptr;
        s.slots[slot] = -1;
        // Holes are closed after the list's pass, or here once they are half the list.
        if (++listHoles_[slot] * 2 > static_cast<int>(lists_[slot].size())) CompactList(slot);
    }
    detail::RunningHook running(b);
    b->OnDisable();
}

void Engine::Activate(GameObject* go) {
    go->activeInHierarchy_ = true;
    // Goes by index because an Awake may add components and move the storage, and stops as soon as
    // a hook deactivates the object.
    for (size_t i = 0; i < go->components_.size() && go->activeInHierarchy_; ++i)
        WakeComponent(go->components_[i].get());
    if (!go->activeInHierarchy_) return;
    auto children = go->transform_->children();
    for (Transform* child : children) child->gameObject()->RefreshActivation();
}

void Engine::Deactivate(GameObject* go) {
    // Cleared before the hooks, so an OnDisable that tries to start a routine is refused by
    // StartRoutine.
    go->activeInHierarchy_ = false;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        if (auto* b = detail::CastComponent<Behaviour>(go->components_[i].get())) {
            DisableBehaviour(b);
            // Deactivating ends routines too, whereas SetEnabled(false) on its own leaves them
            // running.
            StopAllRoutines(b);
        }
    }
    auto children = go->transform_->children();
    for (Transform* child : children) child->gameObject()->RefreshActivation();
}

void Engine::Destroy(Object* o) {
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->destroyPending_) return;
        go->destroyPending_ = true;
    } else if (dynamic_cast<Transform*>(o)) {
        Debug::LogError("Destroying the transform of '" + o->name() +
                        "' is not allowed; destroy its object instead.");
        return;
    } else if (auto* b = dynamic_cast<Behaviour*>(o)) {
        // Stops a Start that has not run yet; the behaviour otherwise stays in its lists until the
        // queue is worked off.
        b->lifecycle().destroyQueued = true;
    }
    destroyQueue_.emplace_back(o);
}

void Engine::DestroyImmediate(Object* o) {
    if (!o) return;
    auto* go = dynamic_cast<GameObject*>(o);
    auto* c = go ? nullptr : dynamic_cast<Component*>(o);
    if (!go && (!c || dynamic_cast<Transform*>(c))) return;
    // Already in its object's OnDestroy pass (an OnDestroy removing a child): it goes with it.
    if ((go ? go : c->gameObject())->tearingDown_) return;
    auto* b = dynamic_cast<Behaviour*>(c);
    // An object is checked with everything below it, since DestroyNow frees the children too; a
    // component is checked alone.
    if (go ? Running(go) : b && Running(b)) {
        Debug::LogError("DestroyImmediate of '" + o->name() +
                        "' is not allowed from a hook or routine of it or of an object under it; "
                        "use Destroy, which removes it at the end of the frame.");
        Destroy(o);
        return;
    }
    if (go)
        DestroyNow(go);
    else
        DestroyComponentNow(c);
}

void Engine::RunPendingDestroys() {
    DestroyBatch batch(*this);
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>>& queue = destroying_;  // a spare list, as in RunStarts
        queue.swap(destroyQueue_);
        // Each handle goes with its object, so handles are freed in the order their objects are
        // (the next objects made reuse them in order, beside each other).
        for (auto& ref : queue) {
            if (Object* o = ref.get()) DestroyImmediate(o);
            ref = nullptr;
        }
        queue.clear();
    }
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        DisableBehaviour(b);
        StopAllRoutines(b);
        // A behaviour whose object was never active had no Awake, so it gets no OnDestroy either.
        if (b->lifecycle().awoken && !b->lifecycle().destroyed) {
            b->lifecycle().destroyed = true;
            detail::RunningHook running(b);
            b->OnDestroy();
        }
        b->lifecycle().destroyed = true;
    }
    go->RemoveComponent(c);
}

void Engine::DestroyNow(GameObject* go) {
    Ref<GameObject> keep(go);
    go->destroyPending_ = true;
    if (go->activeInHierarchy_) {
        go->activeSelf_ = false;
        Deactivate(go);
    }
    // OnDestroy for the whole subtree, parents first, before anything is freed.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        g->destroyPending_ = true;
        g->tearingDown_ = true;
        for (Transform* child : g->transform_->children()) stack.push_back(child->gameObject());
    }
    for (GameObject* g : order) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = detail::CastComponent<Behaviour>(g->components_[i].get());
            if (!b || b->lifecycle().destroyed) continue;
            DisableBehaviour(b);
            StopAllRoutines(b);
            b->lifecycle().destroyed = true;
            detail::RunningHook running(b);
            if (b->lifecycle().awoken) b->OnDestroy();
        }
    }
    if (!keep) return;
    if (go->transform_->parent()) {
        auto& siblings = go->transform_->parent()->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), go->transform_));
        go->transform_->parent_ = nullptr;
    }
    // Take the subtree out of the world in one pass, then free children before parents.
    std::vector<std::unique_ptr<GameObject>> owned;
    owned.reserve(order.size());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        g->transform_->children_.clear();
        g->transform_->parent_ = nullptr;
        if (g->worldIndex_ < 0) continue;
        owned.push_back(std::move(objects_[g->worldIndex_]));
        g->worldIndex_ = -1;
    }
    objectHoles_ = true;
    if (destroyBatches_ == 0) CloseObjectHoles();
    owned.clear();
}

void Engine::CloseObjectHoles() {
    if (!objectHoles_) return;
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = static_cast<int>(i);
    objectHoles_ = false;
}

void Engine::DestroySceneObjects(int sceneHandle) {
    std::vector<Ref<GameObject>> roots;
    for (auto& go : objects_)
        if (go->sceneHandle_ == sceneHandle && !go->transform()->parent())
            roots.emplace_back(go.get());
    DestroyBatch batch(*this);
    for (auto& r : roots) {
        if (r) DestroyNow(r.get());
        r = nullptr;  // as in RunPendingDestroys
    }
}

// ---- routines ----

Coroutine Engine::StartRoutine(Behaviour* owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner->gameObject()->activeInHierarchy() || owner->lifecycle().destroyed) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + owner->name() +
                        "' is inactive!");
        return {};
    }
    detail::TaskRef task(new detail::Task());
    // Release hands the coroutine frame over to the task; from here FinishTask is what destroys
    // it.
    auto handle = routine.Release();
    handle.promise().task = task.get();
    task->stack.push_back(handle);
    owner->AttachTask(task);  // the owner's reference, dropped when the task ends
    // Runs up to the first wait. A routine with no wait is finished by the time this returns, and
    // the caller gets a handle to a done task.
    Resume(task.get());
    return Coroutine(std::move(task));
}

void Engine::Resume(detail::Task* task) {
    detail::TaskRef keep(task);
    {
        // Counts the routine as running on its owner, so a DestroyImmediate of the owner from
        // inside it is put off.
        detail::RunningHook running(task->owner);
        task->running = true;
        task->stack.back().resume();
        task->running = false;
    }
    // A stop asked for during the run is carried out here. If the routine had just queued a wait,
    // ResumeWaits later drops it because the task is done.
    if (task->done || task->stopRequested) FinishTask(task);
}

void Engine::FinishTask(detail::Task* task) {
    detail::TaskRef keep(task);  // the owner's reference may be the last
    // Last pushed goes first. Destroying a suspended frame runs the destructors of its live
    // locals.
    for (auto it = task->stack.rbegin(); it != task->stack.rend(); ++it) it->destroy();
    task->stack.clear();
    task->done = true;
    if (task->owner) task->owner->DetachTask(task);
}

void Engine::StopRoutine(detail::Task* task) {
    if (!task || task->done) return;
    // A coroutine frame cannot be destroyed while its code is executing, so the stop is only noted
    // and Resume finishes the task.
    if (task->running) {
        task->stopRequested = true;
        return;
    }
    FinishTask(task);
}

void Engine::StopAllRoutines(Behaviour* owner) {
    while (detail::Task* t = owner->firstTask()) {
        if (t->running) {
            // It ends at its next wait; take it off the owner now so the loop moves on.
            t->stopRequested = true;
            // This clears the task's owner, so FinishTask will not try to detach it a second time.
            owner->DetachTask(t);
            continue;
        }
        FinishTask(t);
    }
}

void Engine::Schedule(detail::Task* task, detail::WaitKind kind, double amount,
                      std::function<bool()> until) {
    // The frame number lets ResumeWaits hold the task back until a later frame.
    Wait w{detail::TaskRef(task), kind, amount, nullptr, time_.frameCount};
    if (kind == detail::WaitKind::Until)
        w.until = std::make_unique<std::function<bool()>>(std::move(until));
    // Turns the amount into a point in time: 0.5 asked for at time 2.0 is due at 2.5.
    if (kind == detail::WaitKind::Seconds) w.target = time_.time + amount;
    if (kind == detail::WaitKind::RealSeconds) w.target = clock_->Now() + amount;
    switch (kind) {
        case detail::WaitKind::FixedStep:
            fixedWaits_.push_back(std::move(w));
            break;
        case detail::WaitKind::EndOfFrame:
            endOfFrameWaits_.push_back(std::move(w));
            break;
        default:
            // The remaining kinds share one queue, which is polled once a frame after Update.
            frameWaits_.push_back(std::move(w));
    }
}

void Engine::ResumeWaits(std::vector<Wait>& queue, bool frameWaits) {
    if (queue.empty()) return;
    // The pass works in two spare lists kept from frame to frame: a settled number of waiting
    // routines allocates nothing (fresh lists of 100,000 waits cost page faults every frame).
    std::vector<Wait>& due = dueWaits_;
    std::vector<Wait>& kept = keptWaits_;
    due.swap(queue);
    const double now = time_.time + kTimeEpsilon;
    for (size_t i = 0, n = due.size(); i < n; ++i) {
        // Tasks lie apart in memory from their owners: fetch the task twelve waits ahead, and
        // what it points to (its stack, which the pool keeps beside its frame, and its owner)
        // six ahead, once the task is in.
        if (i + 12 < n) __builtin_prefetch(due[i + 12].task.get());
        if (i + 6 < n) {
            const detail::Task* soon = due[i + 6].task.get();
            __builtin_prefetch(soon->stack.data());
            __builtin_prefetch(soon->owner);
        }
        Wait& w = due[i];
        detail::Task* t = w.task.get();
        bool ready = !t->done;
        if (ready && frameWaits) {
            ready = w.frame < time_.frameCount;
            if (ready && w.kind == detail::WaitKind::Seconds) ready = now >= w.target;
            if (ready && w.kind == detail::WaitKind::RealSeconds)
                ready = clock_->Now() + kTimeEpsilon >= w.target;
            if (ready && w.kind == detail::WaitKind::Until) ready = (*w.until)();
        }
        if (ready) {
            // Let go of the wait's reference now, while the task is in cache, not in a second
            // pass over every task when the list is cleared.
            detail::TaskRef running = std::move(w.task);
            Resume(t);
        } else if (!t->done)
            kept.push_back(std::move(w));
    }
    for (Wait& w : queue) kept.push_back(std::move(w));  // scheduled during the pass
    queue.swap(kept);
    kept.clear();
    due.clear();
}

namespace detail {
void Schedule(Task* task, WaitKind kind, double target, std::function<bool()> until) {
    // For timed waits, target is a length counted from now; Engine::Schedule adds the current
    // time.
    Engine::Current().Schedule(task, kind, target, std::move(until));
}
void OnComponentAdded(Component* c) {
    // On an inactive object nothing runs yet; Activate wakes the component later.
    if (c->gameObject()->activeInHierarchy()) Engine::Current().WakeComponent(c);
}
}  // namespace detail

GameObject* FindObjectByName(const std::string& name, bool includeInactive) {
    for (auto& go : Engine::Current().objects())
        if (go && !go->destroyPending() && go->name() == name &&
            (includeInactive || go->activeInHierarchy()))
            return go.get();
    return nullptr;
}
