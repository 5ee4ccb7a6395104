#pragma once
// A collider's Bullet side, shared by the collider and its world.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "platform/physics/Collider.h"

namespace detail {
// Bits of a collision object's user index.
constexpr int kTriggerBit = 1;
constexpr int kBodyBit = 2;
}  // namespace detail

struct Collider::State {
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
    ShapeParams params;
    bool made = false;
    bool inWorld = false;
    int index = -1;  // in the world's list
    unsigned syncedVersion = ~0u;
    int layer = -1;
    int flags = -1;
};
