/*
 * Finds where a ray first enters a collision shape, with closed-form tests for spheres, boxes and
 * capsules and Bullet's own ray test for the rest. RayHitsObject covers both: it asks RayPrimitive
 * first, which moves the ray into the shape's frame, runs the matching helper and turns the normal
 * back to world space. The helpers rely on a unit direction and keep no state between calls.
 */
#include "platform/physics/detail/RayPrimitives.h"

#include <algorithm>
#include <cmath>

namespace detail {
namespace {
bool Sphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
    const btVector3 oc = o - c;
    // With a unit direction the crossings solve t*t + 2*b*t + k = 0. From z = -5 along +Z at a
    // unit sphere on the origin, b = -5 and k = 24, so disc = 1 and t = 4.
    const float b = oc.dot(d), k = oc.dot(oc) - r * r;
    if (k <= 0) return false;  // starts inside
    const float disc = b * b - k;
    if (b > 0 || disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

bool Box(const btVector3& o, const btVector3& d, const btVector3& half, float& t, int& axis) {
    float enter = -1e30f, leave = 1e30f;
    axis = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it misses outright or this axis
        // sets no bound, and the division below is avoided.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        // The last face pair to be entered is where the ray meets the box, so its axis is kept for
        // the normal.
        if (t0 > enter) enter = t0, axis = i;
        leave = std::min(leave, t1);
    }
    if (enter > leave || enter < 0) return false;  // a miss, or it starts inside
    t = enter;
    return true;
}

// A capsule around the segment a..b.
bool Capsule(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b,
             float r, float& t) {
    const btVector3 ba = b - a, oa = o - a;
    const float baba = ba.dot(ba);
    if (baba < 1e-12f) return Sphere(o, d, a, r, t);
    const float along = std::clamp(oa.dot(ba) / baba, 0.0f, 1.0f);
    if ((oa - ba * along).length2() <= r * r) return false;  // starts inside
    const float bard = ba.dot(d), baoa = ba.dot(oa), rdoa = d.dot(oa), oaoa = oa.dot(oa);
    // Quadratic for the endless cylinder around the segment, scaled by baba. With a = (0,-1,0), b
    // = (0,1,0), r = 0.5 and a ray from (-3,0,0) along +X: qa = 4, qb = -12, qc = 35, h = 4, side
    // = 2.5.
    const float qa = baba - bard * bard, qb = baba * rdoa - baoa * bard,
                qc = baba * oaoa - baoa * baoa - r * r * baba;
    const float h = qb * qb - qa * qc;
    // Both end caps lie within the endless cylinder, so a ray that misses it misses them too.
    if (h < 0) return false;
    if (qa > 1e-12f) {
        const float side = (-qb - std::sqrt(h)) / qa;
        const float y = baoa + side * bard;
        // y is the hit's place along the segment scaled by baba, so 0 is a and baba is b.
        if (y > 0 && y < baba) {
            if (side < 0) return false;
            t = side;
            return true;
        }
    }
    // Past the straight part: the nearer end cap decides.
    float best = 1e30f, cap;
    if (Sphere(o, d, a, r, cap)) best = cap;
    if (Sphere(o, d, b, r, cap)) best = std::min(best, cap);
    if (best >= 1e30f) return false;
    t = best;
    return true;
}
}  // namespace

RayAnswer RayPrimitive(const btCollisionShape* shape, const btTransform& pose,
                       const btVector3& from, const btVector3& dir, float maxDistance, float& t,
                       btVector3& normal) {
    const btMatrix3x3& basis = pose.getBasis();
    // The ray in the shape's own frame.
    const btVector3 o = basis.transpose() * (from - pose.getOrigin());
    // The transpose undoes the basis only while it is a pure rotation; lengths then survive, and t
    // is also the world distance.
    const btVector3 d = basis.transpose() * dir;
    btVector3 localNormal;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape*>(shape)->getRadius();
            if (!Sphere(o, d, btVector3(0, 0, 0), r, t)) return RayAnswer::Miss;
            localNormal = (o + d * t).normalized();
            break;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half =
                static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            int axis;
            if (!Box(o, d, half, t, axis)) return RayAnswer::Miss;
            localNormal = btVector3(0, 0, 0);
            // The face that was entered looks against the ray.
            localNormal[axis] = d[axis] > 0 ? -1 : 1;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* c = static_cast<const btCapsuleShape*>(shape);
            btVector3 tip(0, 0, 0);
            tip[c->getUpAxis()] = c->getHalfHeight();
            if (!Capsule(o, d, -tip, tip, c->getRadius(), t)) return RayAnswer::Miss;
            const btVector3 p = o + d * t;
            const float along =
                std::clamp(p[c->getUpAxis()], -c->getHalfHeight(), c->getHalfHeight());
            btVector3 axisPoint(0, 0, 0);
            axisPoint[c->getUpAxis()] = along;
            localNormal = (p - axisPoint).normalized();
            break;
        }
        default:
            return RayAnswer::NotPrimitive;
    }
    if (t > maxDistance) return RayAnswer::Miss;
    normal = basis * localNormal;
    return RayAnswer::Hit;
}
bool RayHitsObject(const btCollisionObject& object, const btCollisionShape* shape,
                   const btTransform& pose, const btVector3& from, const btVector3& dir,
                   float length, float limit, float& t, btVector3& normal) {
    switch (RayPrimitive(shape, pose, from, dir, length, t, normal)) {
        case RayAnswer::Hit:
            // Strictly nearer, so a hit at exactly the limit does not count. t may be written even
            // when the answer is false.
            return t < limit;
        case RayAnswer::Miss:
            return false;
        case RayAnswer::NotPrimitive:
            break;
    }
    const btVector3 to = from + dir * length;
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // Starting from the limit's fraction makes Bullet drop farther hits: limit 3 on a length of 10
    // starts at 0.3. The length must be above zero.
    result.m_closestHitFraction = std::min(1.0f, limit / length);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(&object), shape, pose, result);
    if (!result.m_collisionObject) return false;
    t = result.m_closestHitFraction * length;
    normal = result.m_hitNormalWorld;
    return t < limit;
}

}  // namespace detail
