#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <functional>
#include <memory>
#include <random>

#include "platform/physics/detail/RayPrimitives.h"

// The closed-form tests answer as Bullet's own ray cast does, on random rays at randomly posed
// shapes: the same hits and misses but for rays that graze a surface, and distances within
// Bullet's approximation (its sweep may stop some centimetres short and rounds box edges by its
// margin). Our hits are exact: the point lies on the plane that supports the shape along our
// normal, by Bullet's own support mapping.
TEST(RayPrimitives, AgreeWithBulletsRayCast) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<btCollisionShape>()> make;
    };
    const Case cases[] = {
        {"sphere", [] { return std::make_unique<btSphereShape>(0.7f); }},
        {"box", [] { return std::make_unique<btBoxShape>(btVector3(0.3f, 1.2f, 0.6f)); }},
        {"capsule y", [] { return std::make_unique<btCapsuleShape>(0.4f, 1.0f); }},
        {"capsule x", [] { return std::make_unique<btCapsuleShapeX>(0.25f, 2.0f); }},
        {"capsule z, no straight part", [] { return std::make_unique<btCapsuleShapeZ>(0.5f, 0.0f); }},
    };
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> u(-1, 1);
    for (const Case& c : cases) {
        auto shape = c.make();
        btCollisionObject object;
        object.setCollisionShape(shape.get());
        int hits = 0, disagree = 0;
        for (int i = 0; i < 4000; ++i) {
            btTransform pose(btQuaternion(btVector3(u(rng), u(rng), u(rng)).normalized(), u(rng) * 3),
                             btVector3(u(rng), u(rng), u(rng)));
            const btVector3 from = btVector3(u(rng), u(rng), u(rng)) * 4;
            const btVector3 aim = pose.getOrigin() + btVector3(u(rng), u(rng), u(rng)) * 1.2f;
            const btVector3 dir = (aim - from).normalized();
            const float length = 10;
            float t = 0;
            btVector3 n;
            const auto answer = detail::RayPrimitive(shape.get(), pose, from, dir, length, t, n);
            ASSERT_NE(answer, detail::RayAnswer::NotPrimitive) << c.name;
            btCollisionWorld::ClosestRayResultCallback bullet(from, from + dir * length);
            btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + dir * length);
            btCollisionWorld::rayTestSingle(a, b, &object, shape.get(), pose, bullet);
            const bool ours = answer == detail::RayAnswer::Hit;
            if (ours) ++hits;
            if (ours != bullet.hasHit()) {
                ++disagree;
                continue;
            }
            if (!ours) continue;
            EXPECT_NEAR(t, bullet.m_closestHitFraction * length, 0.15f) << c.name << " ray " << i;
            const btVector3 local = pose.inverse() * (from + dir * t);
            const btVector3 localNormal = pose.getBasis().transpose() * n;
            EXPECT_NEAR(localNormal.length(), 1, 1e-4) << c.name;
            const btVector3 support = static_cast<const btConvexShape*>(shape.get())->localGetSupportingVertex(localNormal);
            EXPECT_NEAR((support - local).dot(localNormal), 0, 2e-3) << c.name << " ray " << i;
        }
        EXPECT_GT(hits, 400) << c.name;
        EXPECT_LE(disagree, 80) << c.name << ": more than 2% of rays answered differently";
        // A ray from outside straight at the centre always hits.
        for (int i = 0; i < 200; ++i) {
            const btTransform pose(btQuaternion(btVector3(u(rng), u(rng), u(rng)).normalized(), u(rng) * 3),
                                   btVector3(u(rng), u(rng), u(rng)));
            const btVector3 from = pose.getOrigin() + btVector3(u(rng), u(rng), u(rng)).normalized() * 5;
            float t;
            btVector3 n;
            EXPECT_EQ(detail::RayPrimitive(shape.get(), pose, from, (pose.getOrigin() - from).normalized(), 10, t, n),
                      detail::RayAnswer::Hit)
                << c.name;
        }
    }
}
