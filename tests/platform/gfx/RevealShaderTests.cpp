// The lit material in a scene's reveal: the ground's own radius narrows the terrain circle, and
// what the hologram hides, or shows as light, throws no shadow.
#include <glm/gtc/quaternion.hpp>

#include "platform/gfx/Shader.h"
#include "tests/platform/gfx/ShadowScene.h"

namespace {

// The shadow scene, with the scene-wide values cleared after each test.
struct RevealScene : ShadowScene {
    ~RevealScene() { Shader::Globals().Clear(); }
};

TEST(Reveal, TheGroundsRadiusNarrowsTheTerrainCircle) {
    REQUIRE_GFX();
    RevealScene s;
    s.frame.items.pop_back();  // the floor alone
    s.floor.SetFloat("_TerrainMask", 1);
    Shader::SetGlobalVector("G_Terrain_Mask_Position", {0, 0, 0, 0});
    Shader::SetGlobalFloat("G_Terrain_Mask_Radius", 1.5f);
    EXPECT_GT(s.At(1.2f), 20) << "no radius of its own: the scene's circle";
    s.floor.SetFloat("_Radius", 0.5f);
    EXPECT_GT(s.At(0.3f), 20);
    EXPECT_LT(s.At(0.8f), 5) << "outside its own, smaller circle";
    s.floor.SetFloat("_Radius", 3);
    EXPECT_LT(s.At(1.7f), 5) << "never past the scene's circle";
}

TEST(Reveal, OnlyTheSolidSceneCastsAShadow) {
    REQUIRE_GFX();
    RevealScene s;
    const float lit = s.At(-1), shadowed = s.At(1);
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
        EXPECT_NEAR(s.At(1), c.shadow ? shadowed : lit, 12) << c.what;
    }
    // The terrain mask cuts the shadow too.
    Shader::SetGlobalFloat("G_Hologram_Intensity", 0);
    s.block.SetFloat("_TerrainMask", 1);
    Shader::SetGlobalVector("G_Terrain_Mask_Position", {0, 0, 0, 0});
    Shader::SetGlobalFloat("G_Terrain_Mask_Radius", 1.5f);
    s.block.SetFloat("_Radius", 0.01f);
    EXPECT_NEAR(s.At(1), lit, 12) << "masked out";
}

}  // namespace
