// Particles drawn by the headless renderer through their batch, with the library's shaders.
#include "platform/gfx/Material.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "tests/platform/render/RenderFixture.h"

namespace {
// Renders real frames and reads pixels back, to check blending and billboard facing on screen.
class ParticleRender : public RenderFixture {
protected:
    // Puff makes its materials by shader name, so the names must be registered first.
    ParticleRender() { RegisterParticleShaders(); }
    // One still particle of `size` and `colour` at `position`, drawn with `shader`.
    void Puff(glm::vec3 position, float size, glm::vec4 colour, const char* shader) {
        GameObject* go = GameObject::Create("Puff");
        // Kept inactive until the system and its renderer are set up, then activated before Emit.
        go->SetActive(false);
        go->transform()->SetPosition(position);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.startSpeed = 0;
        ps->main.startSize = size;
        ps->main.startColor = colour;
        ps->main.startLifetime = 100;
        ps->emission.rateOverTime = 0;
        ps->shape.enabled = false;
        go->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(
            std::make_shared<Material>(shader));
        go->SetActive(true);
        ps->Emit(1);
    }
};
}  // namespace

TEST_F(ParticleRender, AdditiveAddsAndAlphaBlendsOverTheBackground) {
    REQUIRE_RENDERER();
    Camera* cam = AddCamera({0, 0, -3}, {0, 0, 0, 1});
    Puff({0, 0, 0}, 1, {1, 0, 0, 1}, "Particles/Additive");
    // This one is 0.1 nearer the camera and overlaps the red one. Additive blending sums them to
    // yellow at the centre; if the nearer one simply covered the other, the pixel would be green.
    Puff({0, 0, -0.1f}, 1, {0, 1, 0, 1}, "Particles/Additive");
    Puff({0.8f, 0.8f, 0}, 0.4f, {0, 0, 1, 0.5f}, "Particles/Alpha Blended");
    RunFrames(1);
    Texture2D px = ScreenPixels();
    EXPECT_TRUE(Near(Px(px, 32, 32), {255, 255, 0, 255}, 3)) << "red plus green";
    EXPECT_TRUE(Near(Px(px, 2, 2), {0, 0, 0, 255}, 1)) << "background";
    const glm::vec3 blue =
        cam->WorldToScreenPoint({0.8f, 0.8f, 0});  // lower-left origin; rows read top-down
    // Half of blue over black is 0.5 × 255, about 128. The row is flipped with kScreen - 1 - y
    // because screen points count up from the bottom.
    EXPECT_TRUE(Near(Px(px, static_cast<int>(blue.x), kScreen - 1 - static_cast<int>(blue.y)),
                     {0, 0, 128, 255}, 4))
        << "half blue over black";
}

// Billboards turn to the camera wherever it looks from.
TEST_F(ParticleRender, BillboardsFaceTheCamera) {
    REQUIRE_RENDERER();
    Camera* cam = AddCamera({-3, 0, 0}, {0, 0, 0, 1});
    // From the side, a quad fixed to face -Z would be edge on and leave the centre pixel black, so
    // white here shows that it turned.
    cam->transform()->SetEulerAngles({0, 90, 0});  // looking along +X
    Puff({0, 0, 0}, 1, {1, 1, 1, 1}, "Particles/Additive");
    RunFrames(1);
    Texture2D px = ScreenPixels();
    EXPECT_TRUE(Near(Px(px, 32, 32), {255, 255, 255, 255}, 3));
}
