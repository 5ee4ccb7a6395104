/*
 * Notifies the current physics world, if there is one, when a body is enabled or disabled.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/detail/PhysicsWorld.h"

void Rigidbody::OnEnable() {
    if (auto* w = detail::PhysicsWorld::Get()) w->BodiesChanged();
}

void Rigidbody::OnDisable() {
    if (auto* w = detail::PhysicsWorld::Get()) w->BodiesChanged();
}
