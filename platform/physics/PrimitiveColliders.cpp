/*
 * Supplies the parameters and Bullet shapes of the box, sphere and capsule. Params packs the
 * public size fields unscaled, and MakeShape reads that packed copy together with the scale the
 * base class adds. A new field that affects a shape must therefore go through `values`, or
 * changing it would not remake the shape.
 */
#include "platform/physics/PrimitiveColliders.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/detail/BulletMath.h"

Collider::ShapeParams BoxCollider::Params() const {
    ShapeParams p;
    p.values[0] = size.x, p.values[1] = size.y, p.values[2] = size.z;
    return p;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const ShapeParams& p) const {
    // Bullet takes half extents: size 2 at scale 3 gives 3 on that axis.
    const glm::vec3 half =
        glm::abs(glm::vec3(p.values[0], p.values[1], p.values[2])) * p.scale * 0.5f;
    return std::make_unique<btBoxShape>(detail::ToBt(half));
}

Collider::ShapeParams SphereCollider::Params() const {
    ShapeParams p;
    p.values[0] = radius;
    return p;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const ShapeParams& p) const {
    const float k = std::max({p.scale.x, p.scale.y, p.scale.z});
    return std::make_unique<btSphereShape>(std::abs(p.values[0]) * k);
}

Collider::ShapeParams CapsuleCollider::Params() const {
    ShapeParams p;
    p.values[0] = radius;
    p.values[1] = height;
    // Clamped because MakeShape indexes the scale with it; a direction of 7 acts as 2.
    p.values[2] = static_cast<float>(std::clamp(direction, 0, 2));
    return p;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const ShapeParams& p) const {
    const int axis = static_cast<int>(p.values[2]);
    const float across = std::max(p.scale[(axis + 1) % 3], p.scale[(axis + 2) % 3]);
    const float r = std::abs(p.values[0]) * across;
    // Bullet's height is the straight part between the caps.
    const float straight = std::max(0.0f, std::abs(p.values[1]) * p.scale[axis] - 2 * r);
    // At scale 1, radius 0.5 and height 2 leave a straight part of 1. A height below twice the
    // radius leaves 0, which makes a sphere.
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, straight);
        default:
            return std::make_unique<btCapsuleShape>(r, straight);
    }
}
