/*
 * Casts rays at colliders and checks which one answers, how far away and with what normal.
 * Colliders are placed through the fixture, then queried either through the scene-wide Physics
 * calls, where the nearest collider that passes the mask and trigger rules wins, or through a
 * collider's own Raycast, which tests that collider alone. Moves, disabling and destruction are
 * expected to show in the very next cast, while a changed layer is given frames to take effect.
 * The last two tests cover colliders loaded from JSON and engines nested in one another.
 */
#include <gtest/gtest.h>

#include "platform/engine/Prefab.h"
#include "platform/engine/TypeRegistry.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace {
// Starts at z = -10, so a surface at depth z is hit at distance z + 10; the expected distances
// below follow from that.
const Ray kForward{{0, 0, -10}, {0, 0, 1}};
}  // namespace

using Raycasts = PhysicsFixture;

// Each shape, hit head on along +Z from z = -10: where the ray enters it and which way the
// surface faces there.
TEST_F(Raycasts, EachShapeIsHitAtItsSurface) {
    struct Case {
        const char* name;
        std::function<Collider*()> make;
        float distance;
    };
    // The makers run later, one per loop pass, so the shapes can share the origin without hiding
    // one another.
    const std::vector<Case> cases = {
        {"box 2 deep",
         [&] {
             // Half of the depth 2 lies in front of the origin: the face is at z = -1, so 10 - 1 =
             // 9.
             return Place<BoxCollider>("Box", {0, 0, 0}, [](auto* b) { b->size = {1, 1, 2}; });
         },
         9},
        {"box scaled by its object",
         [&] {
             auto* b = Place<BoxCollider>("Scaled", {0, 0, 0});
             // Scaled after the collider is made, so the cast has to pick up the change: depth 1 *
             // 4 puts the face at z = -2, distance 8.
             b->transform()->SetLocalScale({1, 1, 4});
             return b;
         },
         8},
        {"box with a centre",
         [&] {
             // The centre moves the box within its object: the face is at 3 - 0.5 = 2.5, distance
             // 12.5.
             return Place<BoxCollider>("Off", {0, 0, 0}, [](auto* b) { b->center = {0, 0, 3}; });
         },
         12.5f},
        {"sphere",
         [&] {
             return Place<SphereCollider>("Sphere", {0, 0, 0}, [](auto* s) { s->radius = 2; });
         },
         8},
        {"capsule along z",
         [&] {
             return Place<CapsuleCollider>("Capsule", {0, 0, 0}, [](auto* c) {
                 c->radius = 0.5f;
                 c->height = 3;
                 // Direction 2 is the z axis. The height counts the round ends, so the tip is at
                 // -3 / 2 = -1.5 and the distance 8.5; caps added on top of the height would give
                 // 8.
                 c->direction = 2;
             });
         },
         8.5f},
        {"mesh cube",
         [&] {
             auto* m = Place<MeshCollider>("Mesh", {0, 0, 0}, [](auto* m) {
                 m->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
             });
             return m;
         },
         9.5f},
    };
    for (const Case& c : cases) {
        Collider* collider = c.make();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(kForward, hit)) << c.name;
        EXPECT_EQ(hit.collider.get(), collider) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 0.02) << c.name;
        EXPECT_NEAR(hit.point.z, -10 + c.distance, 0.02) << c.name;
        // The normal faces back along the ray, out of the surface.
        EXPECT_NEAR(hit.normal.z, -1, 0.02) << c.name;
        RaycastHit own;
        ASSERT_TRUE(collider->Raycast(kForward, own, 100)) << c.name;
        EXPECT_NEAR(own.distance, c.distance, 0.02) << c.name;
        // Stops 0.1 short of the surface, well outside the 0.02 tolerance: the box 2 deep is cast
        // at with a reach of 8.9 against 9.
        EXPECT_FALSE(collider->Raycast(kForward, own, c.distance - 0.1f))
            << c.name << ": beyond reach";
        // Destroyed without running a frame, so the next cast shows that the collider leaves the
        // scene at once; it also clears the line for the next case.
        DestroyImmediate(collider->gameObject());
        EXPECT_FALSE(Physics::Raycast(kForward, hit)) << c.name << ": destroyed";
    }
}

TEST_F(Raycasts, LayerMasksTriggersAndOrder) {
    auto* near = Place<BoxCollider>("Near", {0, 0, -5});
    auto* trigger =
        Place<SphereCollider>("Trigger", {0, 0, -2}, [](auto* s) { s->isTrigger = true; });
    auto* far = Place<BoxCollider>("Far", {0, 0, 5});
    near->gameObject()->SetLayer(8);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kForward, hit));
    EXPECT_EQ(hit.collider.get(), near);
    // The mask is all layers but 8, which takes out Near and leaves the trigger as the nearest.
    ASSERT_TRUE(Physics::Raycast(kForward, hit, 100, ~(1 << 8)));
    EXPECT_EQ(hit.collider.get(), trigger);
    ASSERT_TRUE(Physics::Raycast(kForward, hit, 100, ~(1 << 8), QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), far);
    Physics::SetQueriesHitTriggers(false);  // what UseGlobal means
    ASSERT_TRUE(Physics::Raycast(kForward, hit, 100, ~(1 << 8)));
    EXPECT_EQ(hit.collider.get(), far);
    // Set back because the RaycastAll calls below name no trigger option and count the trigger
    // among their hits.
    Physics::SetQueriesHitTriggers(true);
    EXPECT_FALSE(Physics::Raycast(kForward, hit, 100, 1 << 9));
    EXPECT_FALSE(Physics::Raycast(kForward, hit, 4));  // Near starts at 4.5

    far->gameObject()->SetLayer(2);  // Ignore Raycast
    RunFrames(2);                    // layers are read at the step
    // The default mask leaves out layer 2, so Far is missing here; the results come nearest first.
    // AllLayers below brings it back as the third.
    auto all = Physics::RaycastAll(kForward, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.get(), near);
    EXPECT_EQ(all[1].collider.get(), trigger);
    EXPECT_EQ(Physics::RaycastAll(kForward, 100, Physics::AllLayers).size(), 3u);
}

// A collider's own ray cast ignores everything else; scene casts see moves made since the
// last step; a disabled collider is hit by neither.
TEST_F(Raycasts, MovesShowAtOnceAndDisabledCollidersAreMissed) {
    auto* blocker = Place<BoxCollider>("Blocker", {0, 0, -5});
    auto* target = Place<SphereCollider>("Target", {0, 0, 0});
    RaycastHit hit;
    // Blocker stands in front of the target, yet the target's own cast goes through it.
    ASSERT_TRUE(target->Raycast(kForward, hit, 100));
    EXPECT_EQ(hit.collider.get(), target);

    // The last frame this test runs: the casts after the moves below cannot lean on a later step.
    RunFrames(1);
    blocker->transform()->SetPosition({3, 0, -5});
    ASSERT_TRUE(Physics::Raycast(kForward, hit));
    EXPECT_EQ(hit.collider.get(), target);
    target->transform()->SetParent(blocker->transform());  // 3 left of it, 5 ahead
    blocker->transform()->SetPosition({3, 0, 20});         // carries the target to z = 25
    ASSERT_TRUE(Physics::Raycast(kForward, hit));
    EXPECT_EQ(hit.collider.get(), target);
    EXPECT_NEAR(hit.distance, 34.5f, 0.02);
    // Puts the box back on the ray with its face at z = 19.5, distance 29.5, and carries the
    // target aside to x = -3.
    blocker->transform()->SetPosition({0, 0, 20});
    ASSERT_TRUE(Physics::Raycast(kForward, hit));
    EXPECT_EQ(hit.collider.get(), blocker);
    EXPECT_NEAR(hit.distance, 29.5f, 0.02);

    // The target is still at x = -3, so with the box disabled nothing is left on the line.
    blocker->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(kForward, hit));
    // A disabled collider's transform still moves its children: the target returns to x = 0, z =
    // 25.
    blocker->transform()->SetPosition({3, 0, 20});
    ASSERT_TRUE(Physics::Raycast(kForward, hit));
    EXPECT_EQ(hit.collider.get(), target);
    target->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(kForward, hit));
    EXPECT_FALSE(target->Raycast(kForward, hit, 100));
}

TEST_F(Raycasts, CollidersComeFromSceneData) {
    // Comes before the load so that the component type names in the JSON can be resolved.
    RegisterPhysicsTypes();
    const char* doc = R"({"objects":[
      {"id":1,"name":"Door","position":[0,0,0],"layer":4,"components":[
        {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[2,2,0.2]}},
        {"type":"Rigidbody","fields":{"detectCollisions":false}}]},
      {"id":2,"name":"Ball","position":[0,0,3],"components":[
        {"type":"SphereCollider","fields":{"radius":0.25}},
        {"type":"CapsuleCollider","fields":{"radius":0.1,"height":1,"direction":0}}]}]})";
    PrefabLoadResult r = LoadObjects(Json::parse(doc));
    ASSERT_EQ(r.error, "");
    auto* door = r.roots[0]->GetComponent<BoxCollider>();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->isTrigger);
    EXPECT_FALSE(r.roots[0]->GetComponent<Rigidbody>()->detectCollisions);
    // The centre at y = 1 with height 2 spans y from 0 to 2.
    const Bounds b = door->bounds();
    EXPECT_NEAR(b.min().y, 0, 1e-3);
    EXPECT_NEAR(b.max().y, 2, 1e-3);
    EXPECT_NEAR(b.size().z, 0.2f, 1e-3);
    RaycastHit hit;
    // The mask admits layer 4 alone. The door is hit although it is a trigger and its body has
    // detectCollisions off: that switch does not hide it from rays.
    ASSERT_TRUE(Physics::Raycast({{0, 1, -5}, {0, 0, 1}}, hit, 100, 1 << 4));
    EXPECT_EQ(hit.collider.get(), door);
    EXPECT_NEAR(r.roots[1]->GetComponent<SphereCollider>()->radius, 0.25f, 1e-6);
    EXPECT_EQ(r.roots[1]->GetComponent<CapsuleCollider>()->direction, 0);
}

// Each engine has its own collision scene: an engine made and ended inside another (a test's,
// a tool's) neither sees the outer one's colliders nor takes them away.
TEST_F(Raycasts, AnInnerEngineHasItsOwnSceneAndLeavesTheOuterOne) {
    Place<BoxCollider>("Outer", {0, 0, 0});
    {
        // Declared before the engine that uses it, so it outlives that engine when the block
        // closes.
        ManualClock innerClock;
        Engine inner(innerClock);
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(kForward, hit, 100));
        // Lies behind Outer on the same ray, so a shared scene would answer with Outer instead.
        Place<SphereCollider>("Inner", {0, 0, 5});
        ASSERT_TRUE(Physics::Raycast(kForward, hit, 100));
        EXPECT_EQ(hit.collider->name(), "Inner");
    }
    RaycastHit hit;
    // With the inner engine gone, the static Physics calls answer for the outer one again.
    ASSERT_TRUE(Physics::Raycast(kForward, hit, 100));
    EXPECT_EQ(hit.collider->name(), "Outer");
}
