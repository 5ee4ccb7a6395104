/*
 * Passes a behaviour's switching and its routines on to the current engine, and keeps the list of
 * tasks the behaviour owns. That list is doubly linked through the tasks themselves, with counted
 * references forward and plain pointers back. The engine attaches a task when it starts and
 * detaches it when it ends or is stopped.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/Engine.h"

Behaviour::~Behaviour() {
    if (Engine* e = Engine::CurrentOrNull()) {
        e->DisableBehaviour(this);
        e->StopAllRoutines(this);
    }
    while (tasks_) DetachTask(tasks_.get());  // one at a time: a chain of links would recurse
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Awake or on an inactive object only the flag changes; WakeComponent reads it when the
    // object activates.
    if (!state_.awoken || state_.destroyed || !gameObject()->activeInHierarchy()) return;
    if (on)
        Engine::Current().EnableBehaviour(this);
    else
        Engine::Current().DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return state_.enabledCalled;
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(const Coroutine& routine) {
    if (routine.task() && routine.task()->owner == this)
        Engine::Current().StopRoutine(routine.task());
}

void Behaviour::StopAllCoroutines() {
    Engine::Current().StopAllRoutines(this);
}

void Behaviour::AttachTask(detail::TaskRef t) {
    t->owner = this;
    t->prevInOwner = nullptr;
    if (tasks_) tasks_->prevInOwner = t.get();
    t->nextInOwner = std::move(tasks_);
    tasks_ = std::move(t);
}

void Behaviour::DetachTask(detail::Task* t) {
    // The slot that holds t: the previous task's next link, or the list head.
    detail::TaskRef& link = t->prevInOwner ? t->prevInOwner->nextInOwner : tasks_;
    detail::TaskRef held = std::move(link);  // the list's reference, dropped on return
    if (t->nextInOwner) t->nextInOwner->prevInOwner = t->prevInOwner;
    link = std::move(t->nextInOwner);
    t->prevInOwner = nullptr;
    t->owner = nullptr;
}
