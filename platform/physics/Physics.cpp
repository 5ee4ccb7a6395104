/*
 * Forwards the static queries to the current engine's PhysicsWorld and registers the collider and
 * body components by name. Without a current engine there is no world: Raycast reports no hit,
 * RaycastAll returns an empty list and SyncTransforms does nothing. The trigger setting lives here
 * and matters to queries made with UseGlobal.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace {
// One value for the whole process, so it outlasts the world that was current when it was set.
bool hitTriggers = true;
}  // namespace

bool Physics::queriesHitTriggers() {
    return hitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) {
    hitTriggers = on;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    auto* w = detail::PhysicsWorld::Get();
    return w && w->Raycast(ray, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    auto* w = detail::PhysicsWorld::Get();
    return w ? w->RaycastAll(ray, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

void Physics::SyncTransforms() {
    if (auto* w = detail::PhysicsWorld::Get()) w->Sync(true);
}

void RegisterPhysicsTypes() {
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<BoxCollider>("BoxCollider");
    r.RegisterComponent<SphereCollider>("SphereCollider");
    r.RegisterComponent<CapsuleCollider>("CapsuleCollider");
    r.RegisterComponent<MeshCollider>("MeshCollider");
    r.RegisterComponent<Rigidbody>("Rigidbody");
}
