#pragma once
// Routines: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   Routine Blink() {
//       co_await Seconds(0.7f);
//       co_await NextFrame();
//   }
//   StartCoroutine(Blink());
//
// A started routine runs at once up to its first wait. Waits resume in these frame phases:
// NextFrame, Seconds, RealSeconds and Until after Update (never in the frame they were
// issued); FixedStep after the next FixedUpdate and physics step; EndOfFrame after rendering.
// Awaiting another Routine runs it inline and continues when it ends; awaiting a Coroutine handle
// waits for that independently started routine. Main thread only.
#include <coroutine>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/SmallPool.h"

class Behaviour;

namespace detail {
struct Task;

// A counted reference to a task: the task lives while any reference does (the owner's list, a
// pending wait, a Coroutine handle, a resume in progress), and is freed with the last one.
class TaskRef {
public:
    TaskRef() = default;
    explicit TaskRef(Task* t);
    TaskRef(const TaskRef& o) : TaskRef(o.task_) {}
    TaskRef(TaskRef&& o) noexcept : task_(o.task_) { o.task_ = nullptr; }
    TaskRef& operator=(TaskRef o) noexcept {
        std::swap(task_, o.task_);
        return *this;
    }
    ~TaskRef();

    Task* get() const { return task_; }
    Task* operator->() const { return task_; }
    explicit operator bool() const { return task_ != nullptr; }

private:
    Task* task_ = nullptr;
};
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::Task* task = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames resumed each frame sit together in the small-object pool.
        static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
        static void operator delete(void* p, std::size_t size) { detail::PoolFree(p, size); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Runs the routine inline inside the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept;
        void await_resume() noexcept;
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

private:
    Handle handle_;
};

// Handle to a started routine, for StopCoroutine and for waiting on it.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(detail::TaskRef t) : task_(std::move(t)) {}
    bool running() const;
    explicit operator bool() const { return static_cast<bool>(task_); }
    detail::Task* task() const { return task_.get(); }
    friend bool operator==(const Coroutine& a, const Coroutine& b) {
        return a.task_.get() == b.task_.get();
    }

private:
    detail::TaskRef task_;
};

namespace detail {
enum class WaitKind { NextFrame, Seconds, RealSeconds, Until, EndOfFrame, FixedStep };

struct Task {
    int refs = 0;
    // Root first, innermost last.
    std::vector<std::coroutine_handle<>, PoolAllocator<std::coroutine_handle<>>> stack;
    Behaviour* owner = nullptr;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    // The owner's list: each link holds the next task.
    Task* prevInOwner = nullptr;
    TaskRef nextInOwner;

    static void* operator new(std::size_t size) { return PoolAllocate(size); }
    static void operator delete(void* p, std::size_t size) { PoolFree(p, size); }
};

inline TaskRef::TaskRef(Task* t) : task_(t) {
    if (task_) ++task_->refs;
}
inline TaskRef::~TaskRef() {
    if (task_ && --task_->refs == 0) delete task_;
}

// Queues the task's innermost routine for the given wait. The wait keeps the predicate: the
// awaiter that held it may be destroyed more than once by some compilers (g++ 12 runs a
// co_await operand's destructor twice), so it must not own anything by then.
void Schedule(Task* task, WaitKind kind, double target, std::function<bool()> until);

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Schedule(h.promise().task, kind, amount, std::move(until));
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter NextFrame() {
    return {detail::WaitKind::NextFrame};
}
inline detail::WaitAwaiter EndOfFrame() {
    return {detail::WaitKind::EndOfFrame};
}
inline detail::WaitAwaiter FixedStep() {
    return {detail::WaitKind::FixedStep};
}
// Scaled time.
inline detail::WaitAwaiter Seconds(double s) {
    return {detail::WaitKind::Seconds, s};
}
inline detail::WaitAwaiter RealSeconds(double s) {
    return {detail::WaitKind::RealSeconds, s};
}
// g++ 12 destroys a lambda written inside a co_await expression twice. A lambda that owns
// what it captures (a shared_ptr, a string, a Coroutine) must therefore be a local first:
//   auto ready = [request] { return request->isDone(); };
//   co_await Until(ready);
// Lambdas capturing only `this`, pointers or references are safe inline.
template <class F>
detail::WaitAwaiter Until(F&& pred) {
    static_assert(
        std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>,
        "bind a predicate that owns its captures to a local variable before co_await Until(...)");
    return {detail::WaitKind::Until, 0, std::function<bool()>(std::forward<F>(pred))};
}
template <class F>
detail::WaitAwaiter While(F&& pred) {
    static_assert(
        std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>,
        "bind a predicate that owns its captures to a local variable before co_await While(...)");
    std::function<bool()> p(std::forward<F>(pred));
    return {detail::WaitKind::Until, 0, [p = std::move(p)] { return !p(); }};
}
inline detail::WaitAwaiter operator co_await(const Coroutine& c) {
    return {detail::WaitKind::Until, 0, [c] { return !c.running(); }};
}

template <class P>
std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<P> parent) noexcept {
    detail::Task* task = parent.promise().task;
    child.promise().task = task;
    child.promise().continuation = parent;
    task->stack.push_back(child);
    return child;
}
