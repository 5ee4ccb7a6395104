/*
 * Holds started work and posted answers in one list until the main thread delivers them. Queue
 * adds an entry and makes sure the current engine, if there is one, pumps DeliverFinished; Finish
 * drains the list without needing an engine.
 */
#include "platform/os/OsTasks.h"

#include <future>
#include <vector>

#include "platform/engine/Engine.h"

namespace {

struct Task {
    std::future<bool> work;  // invalid for a plain posted answer
    std::function<void(bool)> done;
};

// Process-wide, not per engine: it carries the worker threads' results.
std::vector<Task>& Tasks() {
    static std::vector<Task> tasks;
    return tasks;
}

void Deliver(bool wait) {
    auto& tasks = Tasks();
    std::vector<Task> due;
    for (auto it = tasks.begin(); it != tasks.end();) {
        const bool ready = !it->work.valid() || wait ||
                           it->work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (ready) {
            // Due tasks leave the list before any callback runs, because a callback that queues
            // more would invalidate the iterators.
            due.push_back(std::move(*it));
            it = tasks.erase(it);
        } else {
            ++it;
        }
    }
    // An answer may ask for more.
    for (Task& t : due) {
        // When waiting, get() blocks until the worker ends; an exception thrown by the work comes
        // out here.
        const bool result = t.work.valid() ? t.work.get() : true;
        if (t.done) t.done(result);
    }
}

void DeliverFinished() {
    Deliver(false);
}

void Queue(Task task) {
    Tasks().push_back(std::move(task));
    if (Engine* engine = Engine::CurrentOrNull()) EnsurePump<&DeliverFinished>(*engine);
}

}  // namespace

namespace OsTasks {

void Run(std::function<bool()> work, std::function<void(bool)> done) {
    Queue({std::async(std::launch::async, std::move(work)), std::move(done)});
}

void Post(std::function<void()> done) {
    Queue({{}, [done = std::move(done)](bool) { done(); }});
}

int pending() {
    return static_cast<int>(Tasks().size());
}

// Repeats because delivered answers can queue new tasks.
void Finish() {
    while (!Tasks().empty()) Deliver(true);
}

void SendAppToBackground(bool background) {
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->QueuePause(background);
        engine->QueueFocus(!background);
    }
}

}  // namespace OsTasks
