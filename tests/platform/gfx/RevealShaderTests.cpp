// The lit material in a scene's reveal: the ground's own radius narrows the terrain circle, and
// what the hologram hides, or shows as light, throws no shadow.
#include <glm/gtc/quaternion.hpp>

#include "platform/gfx/Shader.h"
#include "tests/platform/gfx/GfxFixture.h"

namespace {

// From above (the view spans [-2, 2] on X and Z): a floor, and a black block over it that the
// light from -X throws one metre along +X.
struct RevealScene {
    std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    std::shared_ptr<Mesh> plane = Mesh::CreatePrimitive(PrimitiveType::Plane);
    Material floor{"Lit"}, block{"Lit"};
    std::shared_ptr<RenderTexture> target = Target();
    RenderFrame frame;
    RevealScene() {
        frame.camera.SetPose({0, 5, 0}, glm::quatLookAtLH(glm::vec3(0, -1, 0), glm::vec3(0, 0, 1)));
        frame.camera.SetOrthographic(2, 1, 0.1f, 20);
        frame.camera.backgroundColor = {0, 0, 0, 1};
        frame.camera.targetTexture = target;
        frame.renderSettings.ambientLight = {0.2f, 0.2f, 0.2f, 1};
        floor.SetFloat("_Glossiness", 0);
        block.SetColor({0, 0, 0, 1});
        frame.items.push_back({plane.get(), 0, &floor, At({0, 0, 0}, glm::vec3(0.4f))});
        frame.items.push_back({cube.get(), 0, &block, At({0, 1, 0}, glm::vec3(0.5f))});
        LightData sun;
        sun.direction = glm::normalize(glm::vec3(1, -1, 0));
        sun.intensity = 0.8f;
        sun.shadows = LightShadows::Soft;
        frame.lights.push_back(sun);
    }
    ~RevealScene() { Shader::Globals().Clear(); }
    // Brightness at x (world), halfway up the view.
    float Luma(float x) {
        Gfx().renderer->Render(frame);
        return ::Luma(Px(Read(target), static_cast<int>((x + 2) / 4 * kSize), kSize / 2));
    }
};

TEST(Reveal, TheGroundsRadiusNarrowsTheTerrainCircle) {
    REQUIRE_GFX();
    RevealScene s;
    s.frame.items.pop_back();  // the floor alone
    s.floor.SetFloat("_TerrainMask", 1);
    Shader::SetGlobalVector("G_Terrain_Mask_Position", {0, 0, 0, 0});
    Shader::SetGlobalFloat("G_Terrain_Mask_Radius", 1.5f);
    EXPECT_GT(s.Luma(1.2f), 20) << "no radius of its own: the scene's circle";
    s.floor.SetFloat("_Radius", 0.5f);
    EXPECT_GT(s.Luma(0.3f), 20);
    EXPECT_LT(s.Luma(0.8f), 5) << "outside its own, smaller circle";
    s.floor.SetFloat("_Radius", 3);
    EXPECT_LT(s.Luma(1.7f), 5) << "never past the scene's circle";
}

TEST(Reveal, OnlyTheSolidSceneCastsAShadow) {
    REQUIRE_GFX();
    RevealScene s;
    const float lit = s.Luma(-1), shadowed = s.Luma(1);
    ASSERT_LT(shadowed, lit - 60) << "a plain block's shadow";
    s.block.SetFloat("_Hologram", 1);
    Shader::SetGlobalVector("G_Hologram_Radius", {10, 0, 1, 0});
    struct Case {
        float intensity, alpha;
        bool shadow;
        const char* what;
    };
    for (const Case c : {Case{0, 0, false, "hidden"}, Case{1, 1, false, "a projection of light"},
                         Case{0, 1, true, "solid"}}) {
        Shader::SetGlobalFloat("G_Hologram_Intensity", c.intensity);
        Shader::SetGlobalFloat("G_Hologram_Alpha", c.alpha);
        EXPECT_NEAR(s.Luma(1), c.shadow ? shadowed : lit, 12) << c.what;
    }
    // The terrain mask cuts the shadow too.
    Shader::SetGlobalFloat("G_Hologram_Intensity", 0);
    s.block.SetFloat("_TerrainMask", 1);
    Shader::SetGlobalVector("G_Terrain_Mask_Position", {0, 0, 0, 0});
    Shader::SetGlobalFloat("G_Terrain_Mask_Radius", 1.5f);
    s.block.SetFloat("_Radius", 0.01f);
    EXPECT_NEAR(s.Luma(1), lit, 12) << "masked out";
}

}  // namespace
