/*
 * Accepts a component only on an active object and, if a Behaviour, enabled.
 */
#include "platform/ui/ExecuteEvents.h"

bool ExecuteEvents::IsActiveHandler(const Component* c) {
    if (!c || !c->gameObject()->activeInHierarchy()) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}
