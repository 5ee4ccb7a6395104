#pragma once
// Box, sphere and capsule colliders. Sizes are in the object's own space; a sphere takes the
// largest of the scale's axes, a capsule the largest of the two across its axis.
#include "platform/physics/Collider.h"

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1};

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("size", size);
    }

protected:
    ShapeParams Params() const override;
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p) const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("radius", radius);
    }

protected:
    ShapeParams Params() const override;
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p) const override;
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // the axis it lies along: 0 x, 1 y, 2 z

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }

protected:
    ShapeParams Params() const override;
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p) const override;
};
