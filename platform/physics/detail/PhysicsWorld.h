#pragma once
// The collision scene of the running engine: a Bullet collision world (broadphase tree,
// dispatcher, no dynamics), the live colliders, and the trigger overlaps of the last step.
// A subsystem of the engine: made on first use, freed when the engine ends.
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Subsystem.h"
#include "platform/physics/Physics.h"

class btCollisionObject;
class btVector3;

namespace detail {

class PhysicsWorld final : public EngineSubsystem {
public:
    // The current engine's world; null without an engine.
    static PhysicsWorld* Get();
    // Steps in the engine's physics phase.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void Add(Collider* c);
    void Remove(Collider* c);
    void BodiesChanged() { membersChanged_ = true; }
    // Takes a listed collider's object out of the Bullet scene while its shape or filter
    // changes; its trigger overlaps are kept.
    void Withdraw(Collider* c);
    // Puts a withdrawn collider's object back with its new shape or filter.
    void Insert(Collider* c);

    // Poses (and, when `full`, sizes, layers and body status) into the collision scene.
    void Sync(bool full);
    // One fixed step: a full sync, overlap tests, then the trigger messages.
    void Step();

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction q);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                       QueryTriggerInteraction q);

private:
    struct Bullet;
    struct Overlap {
        Ref<Collider> a, b;
    };
    void Refresh(Collider* c, bool full);
    // The objects whose boxes the ray meets, nearest entry first, into candidates_.
    void Walk(const btVector3& from, const btVector3& to, int layerMask, QueryTriggerInteraction q);

    std::unique_ptr<Bullet> bullet_;
    std::vector<Collider*> colliders_;
    std::map<std::pair<int, int>, Overlap> overlaps_;  // by the two colliders' instance ids
    std::vector<std::pair<float, btCollisionObject*>> candidates_;  // kept between ray casts
    unsigned syncedChanges_ = ~0u;
    bool membersChanged_ = true;
};

}  // namespace detail
