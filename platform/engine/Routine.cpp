/*
 * Ends, unwinds and destroys coroutine frames; a nested routine hands control straight back to its
 * parent, and a root one marks its task done.
 */
#include "platform/engine/Routine.h"

#include <exception>
#include <string>

#include "platform/engine/Debug.h"

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type; the routine then ends normally, so an awaiting parent
        // continues.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine stopped by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::Awaiter::await_resume() noexcept {
    if (!child) return;
    // Read the task first, since destroying the child frees the promise that holds it.
    detail::Task* task = child.promise().task;
    task->stack.pop_back();
    child.destroy();
}

bool Coroutine::running() const {
    return task_ && !task_->done;
}
