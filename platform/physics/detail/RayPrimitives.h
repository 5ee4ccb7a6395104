#pragma once
// Closed-form ray tests for Bullet's sphere, box and capsule shapes. Bullet casts rays at
// convex shapes with an iterative GJK sweep, about a microsecond a shape and approximate near
// edges; these are exact and some twenty times faster, and they answer as Bullet does: a ray
// that starts inside a shape does not hit it. Other shapes (meshes) go to Bullet.
#include <btBulletCollisionCommon.h>

namespace detail {
enum class RayAnswer { Miss, Hit, NotPrimitive };

// `dir` is of unit length; a hit at distance t in [0, maxDistance] fills t and the world normal.
RayAnswer RayPrimitive(const btCollisionShape* shape, const btTransform& pose,
                       const btVector3& from, const btVector3& dir, float maxDistance, float& t,
                       btVector3& normal);

// Far enough for any room; Bullet loses precision on rays of astronomical length.
inline constexpr float kLongestRay = 1e5f;

// `object` with `shape` at `pose` along the ray from `from` (unit `dir`, `length` long), nearer
// than `limit`: closed form for primitives, Bullet's ray test for the rest (meshes).
bool RayHitsObject(const btCollisionObject& object, const btCollisionShape* shape,
                   const btTransform& pose, const btVector3& from, const btVector3& dir,
                   float length, float limit, float& t, btVector3& normal);
}  // namespace detail
