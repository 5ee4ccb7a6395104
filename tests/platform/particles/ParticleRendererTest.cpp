/*
 * Checks the geometry a particle renderer hands over for drawing, without reading pixels.
 * Particles are emitted, a frame is run, and the collected draw item is inspected for its
 * vertices, colours, bounds and material. The same system is then switched from billboards to cube
 * copies to show that it still makes one item.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Material.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"
#include "tests/platform/particles/ParticleFixture.h"

using ParticleDrawing = ParticleFixture;

// One draw per system with a mesh rebuilt from the particles: four corners a billboard facing
// the camera, or a copy of the particle mesh each.
TEST_F(ParticleDrawing, BillboardsAndMeshesBecomeOneDrawItem) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>();
    camObject->transform()->SetPosition({0, 0, -10});

    ParticleSystem* ps = MakeSystem([](auto* p) {
        p->main.startSize = 2;
        p->main.startColor = glm::vec4(1, 0.5f, 0, 1);
    });
    auto* renderer = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
    std::vector<DrawItem> items;
    renderer->CollectDrawItems(items);
    EXPECT_TRUE(items.empty());  // nothing to draw yet

    ps->Emit(3);
    RunFrames(1);
    renderer->CollectDrawItems(items);
    ASSERT_EQ(items.size(), 1u);
    const Mesh* mesh = items[0].mesh;
    ASSERT_NE(mesh, nullptr);
    // Three particles give 3 × 4 = 12 corners, and two triangles each give 3 × 6 = 18 indices.
    EXPECT_EQ(mesh->vertexCount(), 12);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 18u);
    EXPECT_EQ(mesh->colors()[0], glm::vec4(1, 0.5f, 0, 1));
    EXPECT_NEAR(mesh->bounds().size().x, 2, 1e-4);  // a 2-unit quad facing -Z, at the origin
    EXPECT_NEAR(mesh->bounds().size().z, 0, 1e-4);
    ASSERT_NE(items[0].material, nullptr);
    // No material has been set yet, so this is the renderer's default.
    EXPECT_EQ(items[0].material->shader()->name(), "Particles/Alpha Blended");
    EXPECT_NEAR(renderer->localBounds().size().y, 2, 1e-4);

    renderer->SetSharedMaterial(std::make_shared<Material>("Particles/Additive"));
    renderer->renderMode = ParticleSystemRenderMode::Mesh;
    renderer->mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
    RunFrames(1);
    // Emptied so the count below covers this collection alone.
    items.clear();
    renderer->CollectDrawItems(items);
    ASSERT_EQ(items.size(), 1u);
    // One full copy of the cube's vertices for each of the three particles.
    EXPECT_EQ(items[0].mesh->vertexCount(), 3 * renderer->mesh->vertexCount());
    EXPECT_EQ(items[0].material->shader()->name(), "Particles/Additive");
    EXPECT_GE(items[0].material->renderQueue(), RenderQueue::Transparent);
}
