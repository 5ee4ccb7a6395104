// Lighting the scene: the main light's shadow, fog, reflections, the lit material's maps, the
// hologram values and the terrain mask.
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "platform/gfx/Cubemap.h"
#include "platform/gfx/Shader.h"
#include "tests/platform/gfx/GfxFixture.h"
#include "tests/platform/gfx/ShadowScene.h"

namespace {

TEST(SceneDraw, TheMainLightsShadowFallsAwayFromItAndFollowsTheSwitches) {
    REQUIRE_GFX();
    ShadowScene s;
    // The cube (x in [-0.25, 0.25], 0.75 to 1.25 up) throws its shadow one metre along +X.
    const float lit = s.At(-1.0f), shadowed = s.At(1.0f);
    EXPECT_GT(lit, 170);
    EXPECT_LT(shadowed, 0.2f * 255 + 8) << "only the ambient light reaches the shadow";
    EXPECT_GT(Gfx().renderer->lastFrameStats().shadowDrawCalls, 0);

    s.frame.items[1].castShadows = false;
    EXPECT_NEAR(s.At(1.0f), lit, 3);
    s.frame.items[1].castShadows = true;
    s.frame.items[0].receiveShadows = false;
    EXPECT_NEAR(s.At(1.0f), lit, 3);
    s.frame.items[0].receiveShadows = true;
    s.frame.shadows.enabled = false;
    EXPECT_NEAR(s.At(1.0f), lit, 3);
    EXPECT_EQ(Gfx().renderer->lastFrameStats().shadowDrawCalls, 0);
    s.frame.shadows.enabled = true;
    s.frame.lights[0].shadows = LightShadows::None;
    EXPECT_NEAR(s.At(1.0f), lit, 3);
    s.frame.lights[0].shadows = LightShadows::Soft;
    s.frame.lights[0].shadowStrength = 0.5f;
    EXPECT_NEAR(s.At(1.0f), (lit + shadowed) / 2, 8);
    s.frame.lights[0].shadowStrength = 1;

    // A cut-out material casts only where its texture is solid.
    s.block.SetTexture("_MainTex", Texture2D::FromColor({1, 1, 1, 0.2f}));
    s.block.SetFloat("_Cutoff", 0.5f);
    EXPECT_NEAR(s.At(1.0f), lit, 3);
    s.block.SetFloat("_Cutoff", 0.1f);
    EXPECT_LT(s.At(1.0f), 0.2f * 255 + 8);
}

TEST(SceneDraw, AShadowCatcherShowsOnlyTheShadowOverWhatIsBehind) {
    REQUIRE_GFX();
    ShadowScene s;
    Material catcher("Lit/Shadow Catcher");
    catcher.SetColor("_ShadowColor", {0, 0, 0, 0.5f});
    s.frame.items[0].material = &catcher;
    s.frame.camera.backgroundColor = {1, 1, 1, 1};
    EXPECT_NEAR(s.At(-1.0f), 255, 2) << "lit: the background as it is";
    EXPECT_NEAR(s.At(1.0f), 128, 6) << "in the shadow: darkened by half";
}

TEST(SceneDraw, SoftShadowsHaveAWiderEdgeThanHardOnes) {
    REQUIRE_GFX();
    ShadowScene s;
    auto edge = [&](LightShadows kind) {
        s.frame.lights[0].shadows = kind;
        s.frame.shadows.softness = 3;
        s.frame.shadows.resolution = 128;
        Gfx().renderer->Render(s.frame);
        Texture2D px = Read(s.target);
        int between = 0;  // pixels neither lit nor fully shadowed along the row
        for (int x = 0; x < kSize; ++x) {
            const float l = Luma(Px(px, x, kSize / 2));
            between += l > 70 && l < 160;
        }
        return between;
    };
    EXPECT_GT(edge(LightShadows::Soft), edge(LightShadows::Hard));
}

TEST(SceneDraw, FogFadesDistantSurfacesToItsColour) {
    REQUIRE_GFX();
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    Material lit("Lit");
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.renderSettings.ambientLight = {0.6f, 0.6f, 0.6f, 1};
    lit.SetFloat("_Glossiness", 0);
    f.items.push_back({quad.get(), 0, &lit, At({0, 0, 5}, glm::vec3(4))});  // 10 m from the camera
    f.fog.enabled = true;
    f.fog.color = {1, 0, 0, 1};
    f.fog.mode = FogMode::Linear;
    struct Case {
        float start, end;
        glm::ivec4 expected;
    };
    for (const Case& c : {Case{20, 30, {155, 155, 155, 255}}, Case{0, 5, {255, 0, 0, 255}},
                          Case{0, 20, {205, 78, 78, 255}}}) {
        f.fog.startDistance = c.start;
        f.fog.endDistance = c.end;
        Gfx().renderer->Render(f);
        EXPECT_TRUE(Near(Px(Read(target), 32, 32), c.expected, 3)) << c.start << " to " << c.end;
    }
}

TEST(SceneDraw, HologramValuesTintAndDissolveMaterialsThatTakeThem) {
    REQUIRE_GFX();
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    Material lit("Lit"), plain("Lit");
    for (Material* m : {&lit, &plain}) {
        m->SetColor({1, 0.5f, 0.2f, 1});
        m->SetFloat("_Glossiness", 0);
    }
    lit.SetFloat("_Hologram", 1);
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.renderSettings.ambientLight = {0.6f, 0.6f, 0.6f, 1};
    f.items.push_back({quad.get(), 0, &lit, At({-0.5f, 0, 0}, glm::vec3(1))});
    f.items.push_back({quad.get(), 0, &plain, At({0.5f, 0, 0}, glm::vec3(1))});
    Shader::SetGlobalColor("G_Hologram_Color", {0.1f, 0.1f, 0.9f, 1});
    Shader::SetGlobalVector("G_Hologram_Radius", {10, 0, 1, 0});
    Shader::SetGlobalVector("G_Hologram_Height", {1, 1, 0.1f, 0});
    Shader::SetGlobalFloat("G_Hologram_Contrast", 1);
    std::optional<glm::ivec4> other;
    auto shown = [&](float intensity, float alpha) {
        Shader::SetGlobalFloat("G_Hologram_Intensity", intensity);
        Shader::SetGlobalFloat("G_Hologram_Alpha", alpha);
        Gfx().renderer->Render(f);
        Texture2D px = Read(target);
        int drawn = 0;
        glm::ivec4 sum(0);
        for (int y = 20; y < 44; ++y)
            for (int x = 8; x < 24; ++x) {
                glm::ivec4 c = Px(px, x, y);
                drawn += c != glm::ivec4(0, 0, 0, 255);
                sum += c;
            }
        if (!other) other = Px(px, 48, 32);
        EXPECT_TRUE(Near(Px(px, 48, 32), *other, 0)) << "other materials are left alone";
        return std::make_pair(drawn / (16.0f * 24.0f), glm::vec3(sum) / (16.0f * 24.0f));
    };
    auto solid = shown(0, 1);
    EXPECT_EQ(solid.first, 1.0f);
    EXPECT_NEAR(solid.second.x, other->x, 3) << "at intensity 0 it looks like any lit surface";
    auto holo = shown(1, 1);
    EXPECT_EQ(holo.first, 1.0f);
    EXPECT_GT(holo.second.z, holo.second.x) << "the projection is blue";
    EXPECT_EQ(shown(0, 0).first, 0.0f) << "alpha 0 hides it";
    EXPECT_NEAR(shown(0, 0.5f).first, 0.5f, 0.07f) << "half of it shows, evenly";
    Shader::Globals().Clear();

    // A pack's own hologram shader declares the values itself.
    std::string error;
    auto own = Shader::Parse(
        "@shader Test/OwnHologram\n@vertex\nvoid main() { gl_Position = "
        "k_ObjectToClip(a_Position); }\n"
        "@fragment\nuniform float G_Hologram_Alpha;\nuniform vec4 G_Hologram_Color;\n"
        "void main() { k_Target = G_Hologram_Color * G_Hologram_Alpha; }\n",
        &error);
    ASSERT_NE(own, nullptr) << error;
    EXPECT_TRUE(Gfx().renderer->PrepareShader(*own, &error)) << error;
}

TEST(SceneDraw, RealTimeProbesReflectTheSceneAroundThem) {
    REQUIRE_GFX();
    auto sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere),
         quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    Material chrome("Lit"), red("Unlit/Color"), green("Unlit/Color"), blue("Unlit/Color");
    blue.SetColor({0, 0, 1, 1});
    chrome.SetFloat("_Metallic", 1);
    chrome.SetFloat("_Glossiness", 1);
    red.SetColor({1, 0, 0, 1});
    green.SetColor({0, 1, 0, 1});
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.renderSettings.ambientLight = {0, 0, 0, 1};
    f.items.push_back({sphere.get(), 0, &chrome, At({0, 0, 0}, glm::vec3(1.8f))});
    // Behind the camera, far to the right and far to the left, each facing the sphere.
    f.items.push_back(
        {quad.get(), 0, &red,
         glm::rotate(At({0, 0, -8}, glm::vec3(30)), glm::radians(180.0f), glm::vec3(0, 1, 0))});
    f.items.push_back(
        {quad.get(), 0, &green,
         glm::rotate(At({8, 0, 0}, glm::vec3(30)), glm::radians(90.0f), glm::vec3(0, 1, 0))});
    f.items.push_back(
        {quad.get(), 0, &blue,
         glm::rotate(At({-8, 0, 0}, glm::vec3(30)), glm::radians(-90.0f), glm::vec3(0, 1, 0))});
    auto cube = std::make_shared<Cubemap>(16);
    Gfx().renderer->RenderCubemap(f, {0, 0, 0}, 0.1f, 50, *cube);
    f.reflectionProbes = {{true, 1, {}, {0, 0, 0}, {4, 4, 4}, 1, false, cube}};
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    const glm::ivec4 middle = Px(px, 32, 32), right = Px(px, 56, 32), left = Px(px, 7, 32);
    EXPECT_GT(middle.x, 200) << "the middle looks back at the red wall behind the camera";
    EXPECT_LT(middle.y, 60);
    EXPECT_GT(right.y, middle.y + 60) << "the right edge glances towards the green wall";
    EXPECT_GT(left.z, middle.z + 60) << "the left edge towards the blue one";
    EXPECT_LT(right.z, 60);
}

// Each map of the lit material changes what it should: a quad facing the camera, a light from
// the front right and above, flat white ambient.
TEST(SceneDraw, LitMaterialMapsShadeAsTheirNamesSay) {
    REQUIRE_GFX();
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.renderSettings.ambientLight = {0.3f, 0.3f, 0.3f, 1};
    LightData sun;
    sun.direction = glm::normalize(glm::vec3(-1, -0.6f, 1));  // from +X, above and the camera side
    sun.intensity = 0.6f;
    f.lights.push_back(sun);
    auto shade = [&](const std::function<void(Material&)>& setup) {
        Material m("Lit");
        m.SetColor({0.8f, 0.8f, 0.8f, 1});
        m.SetFloat("_Glossiness", 0);
        setup(m);
        f.items = {{quad.get(), 0, &m, At({0, 0, 0}, glm::vec3(2))}};
        Gfx().renderer->Render(f);
        return Px(Read(target), 32, 32);
    };
    const glm::ivec4 flat = shade([](Material&) {});
    auto tilted = [&](glm::vec3 n) {
        return [n](Material& m) {
            m.SetTexture("_BumpMap", Texture2D::FromColor(glm::vec4(n * 0.5f + 0.5f, 1)));
        };
    };
    EXPECT_GT(Luma(shade(tilted(glm::normalize(glm::vec3(0.7f, 0, 0.7f))))), Luma(flat) + 20)
        << "normal towards the light";
    EXPECT_LT(Luma(shade(tilted(glm::normalize(glm::vec3(-0.7f, 0, 0.7f))))), Luma(flat) - 20)
        << "normal away from it";
    // The same with the mesh's own tangents (u along +X, v along +Y).
    const glm::ivec4 towards = shade(tilted(glm::normalize(glm::vec3(0.7f, 0, 0.7f))));
    const glm::ivec4 up = shade(tilted(glm::normalize(glm::vec3(0, 0.7f, 0.7f))));
    EXPECT_GT(Luma(up), Luma(flat) + 10) << "the light is a little above";
    quad->SetTangents(std::vector<glm::vec4>(4, glm::vec4(1, 0, 0, -1)));
    EXPECT_TRUE(Near(shade(tilted(glm::normalize(glm::vec3(0.7f, 0, 0.7f)))), towards, 3));
    EXPECT_TRUE(Near(shade(tilted(glm::normalize(glm::vec3(0, 0.7f, 0.7f)))), up, 3));
    quad->SetTangents({});
    const glm::ivec4 occluded = shade([](Material& m) {
        m.SetTexture("_AmbientOcclusionMap", Texture2D::FromColor({0, 0, 0, 1}));
    });
    EXPECT_NEAR(Luma(occluded), Luma(flat) - 0.3f * 0.8f * 255, 6)
        << "no ambient where fully occluded";
    // The depth occlusion's global map reaches every material that does not set its own; the
    // material's ambient occlusion goes by another name.
    Shader::SetGlobalTexture("_OcclusionMap", Texture2D::FromColor({0, 0, 0, 1}));
    EXPECT_TRUE(Near(shade([](Material&) {}), flat, 1));
    Shader::SetGlobalTexture("_OcclusionMap", nullptr);
    const glm::ivec4 glowing = shade([](Material& m) {
        m.SetColor("_EmissionColor", {1, 1, 1, 1});
        m.SetTexture("_EmissionMap", Texture2D::FromColor({0.2f, 0, 0, 1}));
    });
    EXPECT_NEAR(glowing.x - flat.x, 51, 3);
    EXPECT_EQ(glowing.y, flat.y);
    f.renderSettings.customReflection = Cubemap::FromColor({0, 0, 1, 1});
    const glm::ivec4 metal = shade([](Material& m) {
        m.SetColor({1, 0.2f, 0.2f, 1});
        m.SetFloat("_Metallic", 1);
        m.SetFloat("_Glossiness", 1);
        m.SetTexture("_MetallicGlossMap", Texture2D::FromColor({1, 1, 1, 0}));  // smoothness 0
    });
    const glm::ivec4 shiny = shade([](Material& m) {
        m.SetColor({1, 0.2f, 0.2f, 1});
        m.SetFloat("_Metallic", 1);
        m.SetFloat("_Glossiness", 1);
    });
    EXPECT_LT(metal.x, flat.x) << "metal has no diffuse colour";
    EXPECT_GT(shiny.z, metal.z + 20) << "the map's smoothness scales the slider's";
}

TEST(SceneDraw, TheTerrainMaskShowsGroundOnlyInsideItsCircle) {
    REQUIRE_GFX();
    auto plane = Mesh::CreatePrimitive(PrimitiveType::Plane);
    Material ground("Lit");
    ground.SetFloat("_TerrainMask", 1);
    auto target = Target();
    RenderFrame f = TopDownFrame(target);
    f.renderSettings.ambientLight = {0.5f, 0.5f, 0.5f, 1};
    f.items.push_back({plane.get(), 0, &ground, At({0, 0, 0}, glm::vec3(0.4f))});
    Shader::SetGlobalVector("G_Terrain_Mask_Position", {0.5f, 0, 0, 0});
    auto drawnAt = [&](float radius, float x) {
        Shader::SetGlobalFloat("G_Terrain_Mask_Radius", radius);
        Gfx().renderer->Render(f);
        return Px(Read(target), static_cast<int>((x + 2) / 4 * kSize), kSize / 2).x > 20;
    };
    EXPECT_TRUE(drawnAt(1, 0.5f));
    EXPECT_TRUE(drawnAt(1, -0.3f));
    EXPECT_FALSE(drawnAt(1, -0.7f)) << "outside the circle round x = 0.5";
    EXPECT_TRUE(drawnAt(1.5f, -0.7f)) << "the circle grew";
    Shader::Globals().Clear();
}

}  // namespace
