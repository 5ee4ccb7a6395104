#pragma once
// A collision shape on a scene object: box, sphere, capsule or mesh (in their own files). An
// enabled collider on an active object is in its world's collision scene for ray casts; a
// trigger collider is also a volume that reports bodies (colliders under a Rigidbody)
// entering and leaving it, through OnTriggerEnter / OnTriggerExit on the behaviours of both
// objects, once per fixed step (see Physics.h).
//
// The shape follows the object's world position, rotation and scale, with `center` in the
// object's own space. Size fields may be changed at any time; the scene picks them up at the
// next fixed step, and Raycast and bounds() on the collider itself read them at once.
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/Bounds.h"
#include "platform/gfx/CameraView.h"

class btCollisionObject;
class btCollisionShape;
class Collider;
class Rigidbody;
namespace detail {
class PhysicsWorld;
}

struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    Ref<Collider> collider;
    Transform* transform() const;
};

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    glm::vec3 center{0};

    Collider();
    ~Collider() override;

    // This collider alone, as it stands now; false when it is disabled, inactive or missed.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // World-space box around the shape (empty at the object's position without a shape).
    Bounds bounds() const;
    // The Rigidbody on this object or the nearest one above it, or none.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine side: the Bullet object and its shape, made or remade when the parameters or the
    // scale changed. Never null after a call (an empty shape stands for nothing to collide).
    struct ShapeParams {
        float values[6] = {};
        const void* source = nullptr;  // a mesh
        glm::vec3 scale{1};
        bool operator==(const ShapeParams&) const = default;
    };
    btCollisionObject* collisionObject() const;
    bool RefreshShape() const;  // true when the shape was remade
    void WorldPose(glm::vec3& position, glm::quat& rotation) const;

protected:
    template <class V>
    void ColliderFields(V& v) {
        v("isTrigger", isTrigger);
        v("center", center);
    }
    virtual ShapeParams Params() const = 0;
    // Null when there is nothing to collide with (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p) const = 0;

private:
    friend class detail::PhysicsWorld;
    struct State;
    std::unique_ptr<State> state_;
};
