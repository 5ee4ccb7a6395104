/*
 * Keeps a collider's Bullet object and shape in step with its fields and transform. RefreshShape
 * is the gate: Raycast, bounds and collisionObject call it first, so they see current sizes
 * without waiting for a physics step. Enabling and disabling pass the collider to the current
 * engine's PhysicsWorld, which owns the collision scene but not the Bullet object itself.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/ColliderState.h"
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/physics/detail/RayPrimitives.h"

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

Collider::Collider() : state_(std::make_unique<State>()) {
    // The world gets from a Bullet object back to its collider through this pointer.
    state_->object.setUserPointer(this);
}

Collider::~Collider() {
    if (state_->inWorld)
        if (auto* w = detail::PhysicsWorld::Get()) w->Remove(this);
}

void Collider::OnEnable() {
    if (auto* w = detail::PhysicsWorld::Get()) w->Add(this);
}

void Collider::OnDisable() {
    if (auto* w = detail::PhysicsWorld::Get()) w->Remove(this);
}

btCollisionObject* Collider::collisionObject() const {
    RefreshShape();
    return &state_->object;
}

bool Collider::RefreshShape() const {
    ShapeParams p = Params();
    // A mirrored scale counts as positive, so going from 2 to -2 on an axis does not by itself
    // remake the shape.
    p.scale = glm::abs(transform()->lossyScale());
    // The made flag forces the first build even if the parameters equal a default ShapeParams.
    if (state_->made && p == state_->params) return false;
    auto shape = MakeShape(p);
    if (!shape) shape = std::make_unique<btEmptyShape>();
    auto* world = state_->inWorld ? detail::PhysicsWorld::Get() : nullptr;
    if (world)
        world->Withdraw(
            const_cast<Collider*>(this));  // pairs hold algorithms made for the old shape
    // The object is pointed at the new shape before the move assignment frees the old one; the
    // other way round it would briefly hold a dangling pointer.
    state_->object.setCollisionShape(shape.get());
    state_->shape = std::move(shape);
    state_->params = p;
    state_->made = true;
    if (world) world->Insert(const_cast<Collider*>(this));
    return true;
}

void Collider::WorldPose(glm::vec3& position, glm::quat& rotation) const {
    position = transform()->TransformPoint(center);
    rotation = transform()->rotation();
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!isActiveAndEnabled() || glm::length(ray.direction) < 1e-12f) return false;
    RefreshShape();
    glm::vec3 position;
    glm::quat rotation;
    WorldPose(position, rotation);
    const float length = std::min(maxDistance, detail::kLongestRay);
    const glm::vec3 dir = glm::normalize(ray.direction);
    float t;
    btVector3 normal;
    // The pose is passed in fresh, since the one stored in the Bullet object moves only when the
    // world syncs.
    if (!detail::RayHitsObject(state_->object, state_->shape.get(),
                               detail::ToBt(position, rotation), detail::ToBt(ray.origin),
                               detail::ToBt(dir), length, length + 1, t, normal))
        return false;
    hit.point = ray.origin + dir * t;
    hit.normal = glm::normalize(detail::FromBt(normal));
    hit.distance = t;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

Bounds Collider::bounds() const {
    RefreshShape();
    // An empty shape still reports a box as wide as its margin, so a box of zero size is returned
    // instead, at the object's position without the center offset.
    if (state_->shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
        return {transform()->position(), glm::vec3(0)};
    glm::vec3 position;
    glm::quat rotation;
    WorldPose(position, rotation);
    btVector3 lo, hi;
    state_->shape->getAabb(detail::ToBt(position, rotation), lo, hi);
    return Bounds::FromMinMax(detail::FromBt(lo), detail::FromBt(hi));
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object and stops at the first body found. Whether that body is
    // enabled is not checked here; the world's Refresh does that.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* body = t->gameObject()->GetComponent<Rigidbody>()) return body;
    return nullptr;
}
