// Lighting the scene: the main light's shadow, fog, reflections, the lit material's maps, the
// hologram values, the terrain mask, and the programs each tier runs.
#include <algorithm>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "platform/gfx/Cubemap.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/ShaderProgram.h"
#include "tests/platform/gfx/GfxFixture.h"
#include "tests/platform/gfx/ShadowScene.h"

namespace {

// Renders small scenes off-screen and judges the lighting from the pixels read back. A test
// usually changes one switch or material value, draws again and compares with an earlier reading,
// so the order of its steps matters. The renderer and the global shader values are shared, so a
// test that sets globals has to undo them before it ends. The variant tests at the end count the
// programs built and compare reduced programs with the full one. Every test is skipped when no
// graphics device could start.
TEST(SceneDraw, TheMainLightsShadowFallsAwayFromItAndFollowsTheSwitches) {
    REQUIRE_GFX();
    ShadowScene s;
    // The cube (x in [-0.25, 0.25], 0.75 to 1.25 up) throws its shadow one metre along +X.
    const float lit = s.At(-1.0f), shadowed = s.At(1.0f);
    EXPECT_GT(lit, 170);
    // The ambient share is 0.2 * 255 = 51 and 8 levels are slack, so the limit is 59.
    EXPECT_LT(shadowed, 0.2f * 255 + 8) << "only the ambient light reaches the shadow";
    EXPECT_GT(Gfx().renderer->lastFrameStats().shadowDrawCalls, 0);

    // Item 1 is the cube that casts and item 0 the floor that receives. Each switch is put back
    // before the next one is tried, so each is shown to remove the shadow on its own.
    s.frame.items[1].castShadows = false;
    EXPECT_NEAR(s.At(1.0f), lit, 3);
    s.frame.items[1].castShadows = true;
    s.frame.items[0].receiveShadows = false;
    EXPECT_NEAR(s.At(1.0f), lit, 3);
    s.frame.items[0].receiveShadows = true;
    s.frame.shadows.enabled = false;
    EXPECT_NEAR(s.At(1.0f), lit, 3);
    // With shadows disabled the casters must not be drawn at all, which the brightness alone would
    // not tell.
    EXPECT_EQ(Gfx().renderer->lastFrameStats().shadowDrawCalls, 0);
    s.frame.shadows.enabled = true;
    s.frame.lights[0].shadows = LightShadows::None;
    EXPECT_NEAR(s.At(1.0f), lit, 3);
    s.frame.lights[0].shadows = LightShadows::Soft;
    s.frame.lights[0].shadowStrength = 0.5f;
    // Half strength lands midway between the two readings: 200 lit and 50 shadowed would give 125.
    EXPECT_NEAR(s.At(1.0f), (lit + shadowed) / 2, 8);
    s.frame.lights[0].shadowStrength = 1;

    // A cut-out material casts only where its texture is solid.
    s.block.SetTexture("_MainTex", Texture2D::FromColor({1, 1, 1, 0.2f}));
    // The texture's alpha is 0.2 all over. A cutoff of 0.5 leaves nothing solid, so no shadow; the
    // 0.1 below makes the whole cube solid again.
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
    // The item holds a pointer, so the catcher has to live until the last reading.
    s.frame.items[0].material = &catcher;
    s.frame.camera.backgroundColor = {1, 1, 1, 1};
    EXPECT_NEAR(s.At(-1.0f), 255, 2) << "lit: the background as it is";
    // The half-opaque black shadow over a white background leaves 255 * 0.5, about 128.
    EXPECT_NEAR(s.At(1.0f), 128, 6) << "in the shadow: darkened by half";
}

TEST(SceneDraw, SoftShadowsHaveAWiderEdgeThanHardOnes) {
    REQUIRE_GFX();
    ShadowScene s;
    auto edge = [&](LightShadows kind) {
        s.frame.lights[0].shadows = kind;
        // A high softness and a coarse shadow map make the edge wide enough to count in a 64-pixel
        // picture.
        s.frame.shadows.softness = 3;
        s.frame.shadows.resolution = 128;
        Gfx().renderer->Render(s.frame);
        Texture2D px = Read(s.target);
        int between = 0;  // pixels neither lit nor fully shadowed along the row
        for (int x = 0; x < kSize; ++x) {
            const float l = Luma(Px(px, x, kSize / 2));
            // The shadow test above finds lit floor over 170 and full shadow under 59, so values
            // between 70 and 160 belong to the edge. The comparison adds 0 or 1.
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
    // Without gloss, and with no light added, the surface shows its flat ambient shade, the 155
    // expected when there is no fog.
    lit.SetFloat("_Glossiness", 0);
    f.items.push_back({quad.get(), 0, &lit, At({0, 0, 5}, glm::vec3(4))});  // 10 m from the camera
    f.fog.enabled = true;
    f.fog.color = {1, 0, 0, 1};
    f.fog.mode = FogMode::Linear;
    // Linear fog grows from start to end, and the quad is at 10 m. From 20 to 30 it has not begun,
    // from 0 to 5 it is complete, and from 0 to 20 it is half: (155 + 255) / 2 = 205 in red and
    // 155 / 2, about 78, in the others.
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
    // Two equal materials, of which only `lit` turns the hologram on. The global values below
    // reach both, so `plain` shows whether they leak.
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
    // Filled by the first draw and then compared with tolerance 0, so any later change in the
    // plain quad fails.
    std::optional<glm::ivec4> other;
    auto shown = [&](float intensity, float alpha) {
        Shader::SetGlobalFloat("G_Hologram_Intensity", intensity);
        Shader::SetGlobalFloat("G_Hologram_Alpha", alpha);
        Gfx().renderer->Render(f);
        Texture2D px = Read(target);
        int drawn = 0;
        glm::ivec4 sum(0);
        // This block of 16 by 24 pixels lies well inside the left quad, which covers columns 0 to
        // 31 and rows 16 to 47, so no edge is counted.
        for (int y = 20; y < 44; ++y)
            for (int x = 8; x < 24; ++x) {
                glm::ivec4 c = Px(px, x, y);
                // A pixel that differs from the clear colour counts as drawn.
                drawn += c != glm::ivec4(0, 0, 0, 255);
                sum += c;
            }
        if (!other) other = Px(px, 48, 32);
        EXPECT_TRUE(Near(Px(px, 48, 32), *other, 0)) << "other materials are left alone";
        // The share of the 384 pixels that were drawn, and their average colour with undrawn
        // pixels counted as the background.
        return std::make_pair(drawn / (16.0f * 24.0f), glm::vec3(sum) / (16.0f * 24.0f));
    };
    auto solid = shown(0, 1);
    EXPECT_EQ(solid.first, 1.0f);
    EXPECT_NEAR(solid.second.x, other->x, 3) << "at intensity 0 it looks like any lit surface";
    auto holo = shown(1, 1);
    EXPECT_EQ(holo.first, 1.0f);
    EXPECT_GT(holo.second.z, holo.second.x) << "the projection is blue";
    EXPECT_EQ(shown(0, 0).first, 0.0f) << "alpha 0 hides it";
    // Alpha drops whole pixels instead of blending: about 192 of the 384 should remain, give or
    // take 27.
    EXPECT_NEAR(shown(0, 0.5f).first, 0.5f, 0.07f) << "half of it shows, evenly";
    // Globals outlive the frame, so they are cleared before other tests draw.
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
    // Preparing compiles the shader, which would fail if the renderer added clashing declarations
    // of the same uniforms.
    EXPECT_TRUE(Gfx().renderer->PrepareShader(*own, &error)) << error;
}

TEST(SceneDraw, RealTimeProbesReflectTheSceneAroundThem) {
    REQUIRE_GFX();
    auto sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere),
         quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    Material chrome("Lit"), red("Unlit/Color"), green("Unlit/Color"), blue("Unlit/Color");
    blue.SetColor({0, 0, 1, 1});
    // A smooth full metal under black ambient light and no lamps has only reflections to show, so
    // its colours come from the probe.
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
    // Captured from the sphere's centre while the frame still lists no probes. The cube map must
    // be filled before the probe below hands it to the real draw.
    Gfx().renderer->RenderCubemap(f, {0, 0, 0}, 0.1f, 50, *cube);
    f.reflectionProbes = {{true, 1, {}, {0, 0, 0}, {4, 4, 4}, 1, false, cube}};
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    // Columns 7 and 56 mirror each other about the centre. At column 56 the surface normal leans
    // about 0.85 towards +X, and the view ray along +Z reflects to roughly (0.89, 0, 0.45), mostly
    // towards the green wall.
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
    // Every call starts from a new material, so one setup never carries into the next. The item
    // points at that local material, so the frame may be drawn only inside this lambda.
    auto shade = [&](const std::function<void(Material&)>& setup) {
        Material m("Lit");
        m.SetColor({0.8f, 0.8f, 0.8f, 1});
        m.SetFloat("_Glossiness", 0);
        setup(m);
        f.items = {{quad.get(), 0, &m, At({0, 0, 0}, glm::vec3(2))}};
        Gfx().renderer->Render(f);
        return Px(Read(target), 32, 32);
    };
    // The baseline for the comparisons below, taken before any global map or custom reflection is
    // set.
    const glm::ivec4 flat = shade([](Material&) {});
    auto tilted = [&](glm::vec3 n) {
        return [n](Material& m) {
            // A normal map stores each component as n * 0.5 + 0.5, so (0.71, 0, 0.71) becomes
            // about (0.85, 0.5, 0.85).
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
    // The earlier readings were made without mesh tangents and must be matched with them. With the
    // normal towards the camera at -Z, normal cross tangent points along -Y, so w = -1 turns the
    // second axis to +Y; +1 would break the `up` comparison.
    quad->SetTangents(std::vector<glm::vec4>(4, glm::vec4(1, 0, 0, -1)));
    EXPECT_TRUE(Near(shade(tilted(glm::normalize(glm::vec3(0.7f, 0, 0.7f)))), towards, 3));
    EXPECT_TRUE(Near(shade(tilted(glm::normalize(glm::vec3(0, 0.7f, 0.7f)))), up, 3));
    // Removed again so that the following readings use the same mesh as `flat`.
    quad->SetTangents({});
    const glm::ivec4 occluded = shade([](Material& m) {
        m.SetTexture("_AmbientOcclusionMap", Texture2D::FromColor({0, 0, 0, 1}));
    });
    // Full occlusion takes away just the ambient part, 0.3 * 0.8 * 255, about 61 levels; the sun's
    // share stays.
    EXPECT_NEAR(Luma(occluded), Luma(flat) - 0.3f * 0.8f * 255, 6)
        << "no ambient where fully occluded";
    // The depth occlusion's global map reaches every material that does not set its own; the
    // material's ambient occlusion goes by another name.
    Shader::SetGlobalTexture("_OcclusionMap", Texture2D::FromColor({0, 0, 0, 1}));
    EXPECT_TRUE(Near(shade([](Material&) {}), flat, 1));
    // Unset at once, or the map would stay in force for the draws that follow.
    Shader::SetGlobalTexture("_OcclusionMap", nullptr);
    const glm::ivec4 glowing = shade([](Material& m) {
        m.SetColor("_EmissionColor", {1, 1, 1, 1});
        m.SetTexture("_EmissionMap", Texture2D::FromColor({0.2f, 0, 0, 1}));
    });
    // White emission times the map's 0.2 adds 51 levels of red and nothing to green.
    EXPECT_NEAR(glowing.x - flat.x, 51, 3);
    EXPECT_EQ(glowing.y, flat.y);
    // A blue surrounding makes reflected light easy to tell from the reddish metal. It stays set
    // for both readings below.
    f.renderSettings.customReflection = Cubemap::FromColor({0, 0, 1, 1});
    const glm::ivec4 metal = shade([](Material& m) {
        m.SetColor({1, 0.2f, 0.2f, 1});
        m.SetFloat("_Metallic", 1);
        m.SetFloat("_Glossiness", 1);
        // The map's alpha multiplies the slider, so 1 * 0 leaves this metal rough, while `shiny`
        // without a map keeps 1.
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
    // The material has to opt in; the global circle below gives its position and radius.
    ground.SetFloat("_TerrainMask", 1);
    auto target = Target();
    RenderFrame f = TopDownFrame(target);
    f.renderSettings.ambientLight = {0.5f, 0.5f, 0.5f, 1};
    f.items.push_back({plane.get(), 0, &ground, At({0, 0, 0}, glm::vec3(0.4f))});
    Shader::SetGlobalVector("G_Terrain_Mask_Position", {0.5f, 0, 0, 0});
    auto drawnAt = [&](float radius, float x) {
        Shader::SetGlobalFloat("G_Terrain_Mask_Radius", radius);
        Gfx().renderer->Render(f);
        // The view is 4 units wide from x = -2, so x = 0.5 falls on column 2.5 / 4 * 64 = 40. More
        // than 20 in red means ground is visible there.
        return Px(Read(target), static_cast<int>((x + 2) / 4 * kSize), kSize / 2).x > 20;
    };
    EXPECT_TRUE(drawnAt(1, 0.5f));
    EXPECT_TRUE(drawnAt(1, -0.3f));
    // The point is 1.2 from the centre: outside a radius of 1, inside the 1.5 tried next.
    EXPECT_FALSE(drawnAt(1, -0.7f)) << "outside the circle round x = 0.5";
    EXPECT_TRUE(drawnAt(1.5f, -0.7f)) << "the circle grew";
    Shader::Globals().Clear();
}

}  // namespace

namespace {

// The largest difference of any channel of any pixel.
int MaxDifference(const Texture2D& a, const Texture2D& b) {
    // Compares red, green and blue; alpha is left out. Both pictures must be at least kSize on
    // each side.
    int worst = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const glm::ivec4 d = glm::abs(Px(a, x, y) - Px(b, x, y));
            worst = std::max({worst, d.x, d.y, d.z});
        }
    return worst;
}

// A fob and a fire near the floor of the shadow scene, off until switched on.
void AddSecondaryLights(ShadowScene& s) {
    // The main light is already at index 0, so the fob becomes 1 and the fire 2. The tests address
    // them by these positions.
    LightData fob;
    fob.type = LightType::Point;
    fob.position = {-1, 0.5f, 0.5f};
    fob.range = 2;
    fob.color = {0.2f, 0.4f, 1, 1};
    fob.intensity = 0;
    // Copied from the fob, so the fire also has range 2 and starts at intensity 0.
    LightData fire = fob;
    fire.type = LightType::Spot;
    fire.position = {1, 1, -0.5f};
    fire.direction = {0, -1, 0};
    fire.spotAngle = 80;
    fire.color = {1, 0.5f, 0.1f, 1};
    s.frame.lights.push_back(fob);
    s.frame.lights.push_back(fire);
}

}  // namespace

TEST(ShaderVariants, ALightComingOnMidSceneFindsItsProgramBuilt) {
    REQUIRE_GFX();
    ShadowScene s;
    AddSecondaryLights(s);
    for (ShadingTier tier : {ShadingTier::Medium, ShadingTier::High}) {
        s.frame.shading = tier;
        s.At(0);  // the first frame of the tier builds what it needs
        // Taken after the first draw of the tier, so only programs compiled because of the lights
        // could raise it.
        const uint64_t built = detail::ProgramsBuilt();
        const float dark = s.At(-1.0f);
        s.frame.lights[1].intensity = 1;  // the fob
        const float fob = s.At(-1.0f);
        s.frame.lights[2].intensity = 2;  // then the fire
        // The brightness is not needed; drawing with both lights on is what would trigger a
        // missing build.
        s.At(1.0f);
        // Both go dark again so the next tier starts from the same scene.
        s.frame.lights[1].intensity = s.frame.lights[2].intensity = 0;
        EXPECT_GT(fob, dark + 10) << "the fob's variant lights the floor";
        EXPECT_EQ(detail::ProgramsBuilt(), built) << "no program was compiled for the lights";
    }
    // Shaders prepared at load have every tier ready as well.
    std::string error;
    ASSERT_TRUE(Gfx().renderer->PrepareShader(*Shader::Find("Lit"), &error)) << error;
    // Counted after the preparation, since that may build programs itself. The low tier has not
    // been drawn in this test, so a gap in the preparation could show here.
    const uint64_t built = detail::ProgramsBuilt();
    s.frame.shading = ShadingTier::Low;
    s.frame.lights[1].intensity = 1;
    s.At(0);
    EXPECT_EQ(detail::ProgramsBuilt(), built);
}

// Each variant gives the full program's picture where the work it leaves out adds nothing:
// lights that are off, reflections of intensity 0, a scene without shadows.
TEST(ShaderVariants, AVariantMatchesTheFullProgramWhereItsCutsAddNothing) {
    REQUIRE_GFX();
    struct Case {
        const char* what;
        ShadingTier tier;
        int lightsOn;  // of the fob and the fire
        bool reflections, shadows;
    };
    const Case cases[] = {
        {"high tier, no secondary light", ShadingTier::High, 0, true, true},
        {"high tier, one secondary light", ShadingTier::High, 1, true, true},
        {"high tier, both", ShadingTier::High, 2, true, true},
        {"medium tier without reflections or shadows", ShadingTier::Medium, 1, false, false},
        {"low tier without reflections or shadows", ShadingTier::Low, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShadowScene s;
        AddSecondaryLights(s);
        // Some gloss on the floor makes reflections visible, so the cases that keep them really
        // test them.
        s.floor.SetFloat("_Glossiness", 0.6f);
        // Lights come on in list order: 1 means the fob alone, 2 the fob and the fire.
        for (int i = 0; i < c.lightsOn; ++i) s.frame.lights[1 + i].intensity = 1.5f;
        s.frame.renderSettings.reflectionIntensity = c.reflections ? 1.0f : 0.0f;
        s.frame.shadows.enabled = c.shadows;
        s.frame.shading = c.tier;
        // The full program draws the reference first; then the same frame is drawn with variants,
        // so the program choice is the only difference. Two levels are allowed for rounding.
        s.frame.shaderVariants = false;
        Gfx().renderer->Render(s.frame);
        const Texture2D full = Read(s.target);
        s.frame.shaderVariants = true;
        Gfx().renderer->Render(s.frame);
        EXPECT_LE(MaxDifference(Read(s.target), full), 2);
    }
    // Where reflections do add light, the medium tier leaves them out.
    ShadowScene s;
    // A full metal has no diffuse colour, and at x = 1 the cube blocks the main light, so the
    // reading depends on the reflections alone.
    s.floor.SetFloat("_Metallic", 1);
    s.frame.shading = ShadingTier::Medium;
    const float without = s.At(1.0f);  // in the shadow, a metal shows only what it reflects
    s.frame.shaderVariants = false;
    // Guards against the comparison above passing merely because the variants were never used.
    EXPECT_GT(s.At(1.0f), without + 20) << "the full program adds the ambient reflection";
}
