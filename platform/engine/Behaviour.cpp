#include "platform/engine/Behaviour.h"

#include "platform/engine/Engine.h"

Behaviour::~Behaviour() {
    if (Engine* e = Engine::CurrentOrNull()) {
        e->DisableBehaviour(this);
        e->StopAllRoutines(this);
    }
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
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

void Behaviour::AttachTask(detail::Task* t) {
    t->prevInOwner = nullptr;
    t->nextInOwner = tasks_;
    if (tasks_) tasks_->prevInOwner = t;
    tasks_ = t;
}

void Behaviour::DetachTask(detail::Task* t) {
    if (t->prevInOwner) t->prevInOwner->nextInOwner = t->nextInOwner;
    if (t->nextInOwner) t->nextInOwner->prevInOwner = t->prevInOwner;
    if (tasks_ == t) tasks_ = t->nextInOwner;
    t->prevInOwner = t->nextInOwner = nullptr;
}
