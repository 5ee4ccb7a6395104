// Scene rendering on the headless device, checked by pixels where they must be.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <thread>

#include "platform/gfx/Cubemap.h"
#include "platform/gfx/FrameReadback.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/gfx/Shader.h"
#include "tests/platform/gfx/GfxFixture.h"

namespace {

// With the fixture's device already alive, both ways of starting a second one must return null and
// name the clash in the error text.
TEST(GraphicsDevice, StartsHeadlessAndAllowsOnlyOneAtATime) {
    REQUIRE_GFX();
    EXPECT_FALSE(Gfx().device->description().empty());
    EXPECT_TRUE(Gfx().device->headless());
    std::string error;
    EXPECT_EQ(GraphicsDevice::CreateHeadless({}, &error), nullptr);
    EXPECT_NE(error.find("another graphics device"), std::string::npos) << error;
    // Nor one started on a worker; the live device still draws afterwards.
    error.clear();
    // The error was cleared just above, so the text checked next has to come from this attempt and
    // cannot be left over from the first.
    EXPECT_EQ(GraphicsDevice::StartHeadless().Take(&error), nullptr);
    EXPECT_NE(error.find("another graphics device"), std::string::npos) << error;
    auto target = Target();
    Gfx().renderer->Render(OrthoFrame(target, {0, 0, 1, 1}));
    EXPECT_TRUE(Near(Px(Read(target), 3, 3), {0, 0, 255, 255}, 0));
}

// The target is painted red on the test's own thread, then a worker tries to paint it green and
// read it back. Red pixels afterwards show that the worker's Render had no effect.
TEST(GraphicsDevice, DrawingFromAnotherThreadIsRefused) {
    REQUIRE_GFX();
    auto target = Target();
    Gfx().renderer->Render(OrthoFrame(target, {1, 0, 0, 1}));
    std::vector<std::string> log;
    GraphicsLog::SetHandler([&](const std::string& m) { log.push_back(m); });
    // Starts true so that a false value afterwards must have been written by the worker's
    // ReadPixels call.
    bool read = true;
    // Joining at once keeps the captured locals alive for the whole life of the worker and makes
    // its write to read visible before the checks below.
    std::thread([&] {
        Gfx().renderer->Render(OrthoFrame(target, {0, 1, 0, 1}));
        Texture2D px(1, 1);
        read = Gfx().renderer->ReadPixels(target.get(), px);
    }).join();
    EXPECT_FALSE(read);
    EXPECT_TRUE(Near(Px(Read(target), 5, 5), {255, 0, 0, 255}, 0))
        << "the other thread drew nothing";
}

TEST(Render, ClearColourReadsBack) {
    REQUIRE_GFX();
    auto target = Target();
    Gfx().renderer->Render(OrthoFrame(target, {0.25f, 0.5f, 0.75f, 1}));
    Texture2D px = Read(target);
    EXPECT_EQ(px.width(), kSize);
    // The expected bytes are the clear colour times 255: 0.25 gives 63.75, 0.5 gives 127.5 and
    // 0.75 gives 191.25. The tolerance of 1 absorbs the rounding. Opposite corners are checked to
    // show that the clear reaches across the target.
    EXPECT_TRUE(Near(Px(px, 0, 0), {64, 128, 191, 255}, 1));
    EXPECT_TRUE(Near(Px(px, kSize - 1, kSize - 1), {64, 128, 191, 255}, 1));
}

// The unit quad covers the middle half of a view two units wide: pixels 16 to 47.
TEST(Render, UnitQuadCoversExactlyItsPixels) {
    REQUIRE_GFX();
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    Material red("Unlit/Color");
    red.SetColor({1, 0, 0, 1});
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.items.push_back({quad.get(), 0, &red, glm::mat4(1)});
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    const glm::ivec4 inside(255, 0, 0, 255), outside(0, 0, 0, 255);
    // At 64 pixels for two units, one unit is 32 pixels, so a quad from -0.5 to 0.5 starts at 32 -
    // 16 = 16 and ends before 48. Both outermost covered pixels are tested, along with the centre.
    for (int i : {16, 32, 47}) {
        EXPECT_TRUE(Near(Px(px, i, 32), inside, 0)) << "x " << i;
        EXPECT_TRUE(Near(Px(px, 32, i), inside, 0)) << "y " << i;
    }
    // 15 and 48 are the first pixels beyond the edges, so a picture shifted or grown by a single
    // pixel fails here even though the centre still looks right.
    for (int i : {15, 48, 0, 63}) {
        EXPECT_TRUE(Near(Px(px, i, 32), outside, 0)) << "x " << i;
        EXPECT_TRUE(Near(Px(px, 32, i), outside, 0)) << "y " << i;
    }
}

TEST(Render, BackFacesAreCulledUnlessTheShaderSaysOff) {
    REQUIRE_GFX();
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    Material lit("Unlit/Color");
    std::string error;
    auto shader = Shader::Parse(
        "@shader Test/TwoSided\n@cull off\n@vertex\n"
        "void main() { gl_Position = k_ObjectToClip(a_Position); }\n"
        "@fragment\nvoid main() { k_Target = vec4(1.0); }\n",
        &error);
    // Stops the test on a parse error, because the material below is built from this shader.
    ASSERT_NE(shader, nullptr) << error;
    Material twoSided(shader);
    auto target = Target();
    struct Case {
        const char* name;
        const Material* material;
        float yaw;
        bool visible;
    } cases[] = {{"front", &lit, 0, true},
                 {"back", &lit, 180, false},
                 {"back, cull off", &twoSided, 180, true}};
    for (const auto& c : cases) {
        RenderFrame f = OrthoFrame(target);
        // A yaw of 180 degrees about Y turns the quad's back to the camera while it still covers
        // the middle pixel, so culling alone decides whether that pixel is bright or stays black.
        glm::mat4 m = glm::mat4_cast(glm::quat(glm::radians(glm::vec3(0, c.yaw, 0))));
        f.items.push_back({quad.get(), 0, c.material, m});
        Gfx().renderer->Render(f);
        EXPECT_EQ(Px(Read(target), 32, 32).x > 128, c.visible) << c.name;
    }
}

TEST(Render, TexturesSampleUprightAndHonourTiling) {
    REQUIRE_GFX();
    // Top row red, green; bottom row blue, white.
    auto tex = std::make_shared<Texture2D>(2, 2);
    tex->SetPixel32(0, 0, {255, 0, 0, 255});
    tex->SetPixel32(1, 0, {0, 255, 0, 255});
    tex->SetPixel32(0, 1, {0, 0, 255, 255});
    tex->SetPixel32(1, 1, {255, 255, 255, 255});
    // Point filtering keeps the four texels as flat blocks. Blending between them would spoil the
    // zero tolerance used in the checks below.
    tex->filterMode = FilterMode::Point;
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    Material m("Unlit/Texture");
    m.SetMainTexture(tex);
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    // Scaled by 2, the quad fills the two-unit view, so each texel covers 32 by 32 pixels and the
    // samples at 10 and 54 fall in different texels.
    f.items.push_back({quad.get(), 0, &m, Translate({0, 0, 0}, 2)});
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    EXPECT_TRUE(Near(Px(px, 10, 10), {255, 0, 0, 255}, 0)) << "top left";
    EXPECT_TRUE(Near(Px(px, 54, 10), {0, 255, 0, 255}, 0)) << "top right";
    EXPECT_TRUE(Near(Px(px, 10, 54), {0, 0, 255, 255}, 0)) << "bottom left";

    // Changed pixels upload again; tiling 2x repeats the pattern.
    tex->SetPixel32(0, 0, {255, 255, 0, 255});
    tex->Apply();
    // With tiling 2 the whole pattern spans 32 pixels and one texel 16. Pixel 5 is in the first
    // texel, and pixel 37 = 32 + 5 is at the same place in the next repeat. The frame points at
    // this material, so it need not be rebuilt.
    m.SetTextureScale("_MainTex", {2, 2});
    Gfx().renderer->Render(f);
    px = Read(target);
    EXPECT_TRUE(Near(Px(px, 5, 5), {255, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(px, 37, 5), {255, 255, 0, 255}, 0)) << "second tile";
}

TEST(Render, LitSphereIsBrighterOnTheLightsSide) {
    REQUIRE_GFX();
    auto sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    Material lit("Lit");
    lit.SetColor({0.8f, 0.8f, 0.8f, 1});
    // Zero gloss keeps highlights from disturbing the brightness comparisons, which are about
    // diffuse and ambient light.
    lit.SetFloat("_Glossiness", 0);
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.items.push_back({sphere.get(), 0, &lit, Translate({0, 0, 0}, 1.8f)});
    f.renderSettings.ambientLight = {0.1f, 0.1f, 0.1f, 1};
    LightData sun;
    sun.type = LightType::Directional;
    sun.direction = {1, 0, 0};  // shines towards +X: the left side faces it
    sun.intensity = 1;
    f.lights.push_back(sun);
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    const float left = Luma(Px(px, 8, 32)), right = Luma(Px(px, 56, 32));
    EXPECT_GT(left, 150);
    EXPECT_GT(left, right + 100);
    // 0.1 ambient times 0.8 surface colour times 255 is 20.4, so anything from about 15 to 26
    // passes. Sunlight leaking round to the far side would push it over.
    EXPECT_NEAR(right, 0.1f * 0.8f * 255, 6) << "the dark side gets the ambient term only";

    // A point light beside the dark side lights it up.
    LightData lamp;
    lamp.type = LightType::Point;
    // The view ends at x = 1, so the lamp sits just outside it on the right, and its range of 3
    // reaches the sphere. The sun stays in the list, so the gain is measured against the earlier
    // right-hand value.
    lamp.position = {1.5f, 0, 0};
    lamp.range = 3;
    lamp.intensity = 2;
    f.lights.push_back(lamp);
    Gfx().renderer->Render(f);
    EXPECT_GT(Luma(Px(Read(target), 56, 32)), right + 40);
}

TEST(Render, AmbientFromSphericalHarmonicsAndColourTemperature) {
    REQUIRE_GFX();
    auto sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    Material lit("Lit");
    lit.SetFloat("_Glossiness", 0);
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.items.push_back({sphere.get(), 0, &lit, Translate({0, 0, 0}, 1.8f)});
    // The probe filled on the next line is the light source here: the frame has no lights yet, so
    // the difference between top and bottom must come from the probe's direction.
    f.renderSettings.ambientMode = AmbientMode::Skybox;
    f.renderSettings.ambientProbe.AddDirectionalLight({0, 1, 0}, {0, 0, 1},
                                                      1.5f);  // blue from above
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    EXPECT_GT(Px(px, 32, 8).z, Px(px, 32, 56).z + 60) << "top of the sphere is bluer";

    LightData warm;
    warm.direction = {0, 0, 1};
    warm.useColorTemperature = true;
    warm.colorTemperature = 2000;
    // Resetting the settings drops the skybox mode and the blue probe. With ambient then set to
    // black, the colour measured at the centre comes from the warm light alone.
    f.renderSettings = {};
    f.renderSettings.ambientLight = {0, 0, 0, 1};
    f.lights = {warm};
    Gfx().renderer->Render(f);
    glm::ivec4 c = Px(Read(target), 32, 32);
    EXPECT_GT(c.x, c.z + 80) << "2000 K is orange";
}

TEST(Render, TransparentDrawsAfterOpaqueAndBackToFront) {
    REQUIRE_GFX();
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    Material red("Unlit/Color");
    red.SetColor({1, 0, 0, 1});
    Material blue("Unlit/Transparent"), green("Unlit/Transparent");
    blue.SetColor({0, 0, 1, 0.5f});
    green.SetColor({0, 1, 0, 0.5f});
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    // Listed nearest first, transparent before opaque: the renderer must reorder.
    f.items.push_back({quad.get(), 0, &green, Translate({0, 0, 1}, 2)});
    f.items.push_back({quad.get(), 0, &blue, Translate({0, 0, 2}, 2)});
    f.items.push_back({quad.get(), 0, &red, Translate({0, 0, 3}, 2)});
    // Red starts as (255, 0, 0). Blue at half gives (128, 0, 128), then green at half gives (64,
    // 128, 64). Blending the two in the opposite order would give (64, 64, 128), so the check does
    // tell the orders apart.
    Gfx().renderer->Render(f);
    // red, then blue at half, then green at half.
    EXPECT_TRUE(Near(Px(Read(target), 32, 32), {64, 128, 64, 255}, 2));

    // Behind the opaque quad, a transparent one is hidden by the depth test.
    f.items = {{quad.get(), 0, &red, Translate({0, 0, 1}, 2)},
               {quad.get(), 0, &green, Translate({0, 0, 3}, 2)}};
    // Green is still drawn after red, but at z 3 it lies behind red at z 1. Without a depth test
    // for transparent items it would tint the result.
    Gfx().renderer->Render(f);
    EXPECT_TRUE(Near(Px(Read(target), 32, 32), {255, 0, 0, 255}, 1));
}

TEST(Render, RenderTexturesReadBackWhateverTheirSettings) {
    REQUIRE_GFX();
    auto disc = Mesh::CreatePrimitive(PrimitiveType::Disc);
    Material white("Unlit/Color");
    struct Case {
        const char* name;
        int size;
        int samples;
        RenderTextureFormat format;
    } cases[] = {{"plain", 32, 1, RenderTextureFormat::ARGB32},
                 {"multisampled", 48, 4, RenderTextureFormat::ARGB32},
                 {"half float", 16, 1, RenderTextureFormat::ARGBHalf}};
    for (const auto& c : cases) {
        auto target = std::make_shared<RenderTexture>(c.size, c.size, 24, c.format);
        // The sample count is set before the target is first rendered to, so the first picture is
        // already drawn with it.
        target->antiAliasing = c.samples;
        RenderFrame f = OrthoFrame(target, {0, 0, 1, 1});
        // The disc faces +Y; turn it towards the camera.
        glm::mat4 m = glm::rotate(glm::mat4(1), glm::radians(-90.0f), glm::vec3(1, 0, 0));
        f.items.push_back({disc.get(), 0, &white, m});
        Gfx().renderer->Render(f);
        // Deliberately the wrong size and without alpha: ReadPixels has to resize it to the
        // target, which the width check confirms, and the missing alpha is expected to read as
        // 255.
        Texture2D rgb(1, 1, TextureFormat::RGB24);
        std::string error;
        ASSERT_TRUE(Gfx().renderer->ReadPixels(target.get(), rgb, &error))
            << c.name << ": " << error;
        EXPECT_EQ(rgb.width(), c.size) << c.name;
        EXPECT_TRUE(Near(Px(rgb, c.size / 2, c.size / 2), {255, 255, 255, 255}, 1)) << c.name;
        EXPECT_TRUE(Near(Px(rgb, 0, 0), {0, 0, 255, 255}, 1)) << c.name;
    }
}

// Pictures drawn into the queue's ring come back in order with their stamps and their own
// pixels, never more in flight than the ring holds, across a change of size, the last ones
// when everything is collected.
TEST(Render, QueuedReadsComeBackInOrderOncePastTheRing) {
    REQUIRE_GFX();
    // The ring holds two pictures while five are drawn, so its slots must be reused during the
    // loop.
    FrameReadbackQueue reads(2);
    struct Got {
        double stamp;
        int width;
        glm::ivec4 corner;
    };
    std::vector<Got> got;
    std::vector<uint8_t> rgba;
    // The queue calls this with a picture's size, stamp and a reader that copies the pixels out on
    // request. It must return void, both for the callback type and because ASSERT_TRUE returns
    // early without a value.
    const FrameReadbackQueue::Take take = [&](int w, int h, double stamp,
                                              const FrameReadbackQueue::Reader& read) {
        // The second picture is not wanted: left unread, it costs nothing and breaks nothing.
        if (stamp == 0.5) return got.push_back({stamp, w, glm::ivec4(-1)});
        // The buffer is sized before each read because the reader is given only a pointer: it
        // needs four bytes per pixel, and the size changes from 16 to 24 along the way.
        rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        ASSERT_TRUE(read(rgba.data()));
        got.push_back({stamp, w, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    };
    const glm::vec4 colours[] = {
        {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}};
    // Each turn runs in a fixed order: get a target, draw into it, submit it with its stamp, then
    // collect. The size changes at the fourth picture, when earlier ones may still be waiting, and
    // NextTarget is given the callback too.
    for (int i = 0; i < 5; ++i) {
        const int size = i < 3 ? 16 : 24;
        RenderTexture* target = reads.NextTarget(*Gfx().device, size, size, take);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->width(), size);
        // The queue keeps ownership of the target. The frame wants a shared_ptr, so it gets one
        // whose deleter does nothing; an ordinary one would free the queue's texture when the
        // frame goes away.
        Gfx().renderer->Render(
            OrthoFrame(std::shared_ptr<RenderTexture>(target, [](RenderTexture*) {}), colours[i]));
        // The stamps are multiples of 0.5, which a double holds exactly, so they can be compared
        // with == in the callback and in the checks at the end.
        reads.Submit(i * 0.5);
        EXPECT_LE(reads.inFlight(), 2u);
        ASSERT_TRUE(reads.Collect(*Gfx().device, reads.depth(), take));
    }
    // A limit of 0 lets nothing stay in flight, so this call must deliver whatever the loop left
    // behind.
    ASSERT_TRUE(reads.Collect(*Gfx().device, 0, take));
    EXPECT_EQ(reads.inFlight(), 0u);
    // Must hold before the loop below, which indexes got up to 4.
    ASSERT_EQ(got.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(got[i].stamp, i * 0.5) << i;
        EXPECT_EQ(got[i].width, i < 3 ? 16 : 24) << i;
        // Picture 1 carries stamp 0.5, which the callback left unread, so its corner is only the
        // -1 filler.
        if (i != 1) {
            EXPECT_TRUE(Near(got[i].corner, glm::ivec4(colours[i] * 255.0f), 1)) << i;
        }
    }
}

TEST(Render, ViewportRectLimitsTheCamera) {
    REQUIRE_GFX();
    auto target = Target();
    Gfx().renderer->Render(OrthoFrame(target, {1, 0, 0, 1}));
    RenderFrame f = OrthoFrame(target, {0, 1, 0, 1});
    f.camera.rect = {0.5f, 0, 0.5f, 1};  // right half
    // The green frame has no items, so only its clear could change the picture. The clear must
    // therefore keep to the rect, pixels 32 to 63 across, and leave the red on the left.
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    EXPECT_TRUE(Near(Px(px, 10, 32), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(px, 54, 32), {0, 255, 0, 255}, 0));
}

// The camera-background flow: a blit into a texture that becomes global, read by a material.
TEST(Render, BeforeOpaqueBlitsFillGlobalTextures) {
    REQUIRE_GFX();
    auto image = Texture2D::FromColor({0, 1, 1, 1});
    auto background = std::make_shared<RenderTexture>(kSize, kSize, 0);
    std::string error;
    auto shader = Shader::Parse(R"(@shader Test/ShowBackground
@vertex
void main() { gl_Position = k_ObjectToClip(a_Position); }
@fragment
uniform sampler2D _BackgroundTexture;
void main() { k_Target = texture(_BackgroundTexture, gl_FragCoord.xy * k_ScreenParams.zw); }
)",
                                &error);
    ASSERT_NE(shader, nullptr) << error;
    Material show(shader);
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    BlitCommand& copy = f.beforeOpaque.emplace_back();
    copy.source = image;
    copy.destination = background;
    // This must match the sampler name in the shader. The material sets no texture of its own, so
    // cyan can reach the quad only through this name.
    copy.globalTextureName = "_BackgroundTexture";
    f.items.push_back({quad.get(), 0, &show, glm::mat4(1)});
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    EXPECT_TRUE(Near(Px(px, 32, 32), {0, 255, 255, 255}, 1));
    // Pixel (2, 2) is outside the unit quad, which starts at 16. Black there shows that the blit
    // went into its own destination and not into the camera's target.
    EXPECT_TRUE(Near(Px(px, 2, 2), {0, 0, 0, 255}, 0)) << "the camera's own colour is untouched";
    EXPECT_EQ(Shader::GetGlobalTexture("_BackgroundTexture"), nullptr)
        << "frame values are not global state";
}

TEST(Render, CameraDepthTextureReachesImageEffects) {
    REQUIRE_GFX();
    std::string error;
    // The vertex stage passes positions straight through as clip coordinates, and the depth test
    // is off, so the effect draws regardless of the scene's depth. The fragment stage turns stored
    // depth into eye distance and divides by 10, making 10 units full white.
    auto shader = Shader::Parse(R"(@shader Test/ShowDepth
@ztest always
@zwrite off
@common
VARYING vec2 v_UV;
@vertex
void main() { v_UV = a_UV; gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
@fragment
uniform sampler2D _CameraDepthTexture;
void main() { k_Target = vec4(vec3(k_LinearEyeDepth(texture(_CameraDepthTexture, v_UV).r) / 10.0), 1.0); }
)",
                                &error);
    ASSERT_NE(shader, nullptr) << error;
    Material effect(shader);
    Material white("Unlit/Color");
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.camera.depthTextureMode = DepthTextureMode::Depth;
    f.items.push_back({quad.get(), 0, &white, Translate({0, 0, -2})});  // 3 units in front
    f.imageEffects.push_back({&effect, 0});
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    // 3 units over 10 is 0.3, or 76.5 as a byte. The tolerance of 4 allows an error of about 0.16
    // units.
    EXPECT_NEAR(Px(px, 32, 32).x, 0.3f * 255, 4) << "depth of the quad";
    // This pixel misses the quad, so it holds the cleared depth. More than 250 means a distance
    // above roughly 9.8 units.
    EXPECT_GT(Px(px, 2, 2).x, 250) << "the far plane behind it";
}

TEST(Render, ReflectionCubeTintsGlossySurfaces) {
    REQUIRE_GFX();
    auto sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    Material chrome("Lit");
    chrome.SetColor({1, 1, 1, 1});
    chrome.SetFloat("_Metallic", 1);
    chrome.SetFloat("_Glossiness", 1);
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.renderSettings.ambientLight = {0, 0, 0, 1};
    f.items.push_back({sphere.get(), 0, &chrome, Translate({0, 0, 0}, 1.8f)});
    Gfx().renderer->Render(f);
    // With black ambient, no lights and no reflection, a fully metallic surface has nothing to
    // show. This near-black baseline proves that the later colour comes from the cube.
    const float without = Luma(Px(Read(target), 32, 32));
    f.renderSettings.customReflection = Cubemap::FromColor({1, 0.5f, 0, 1});
    f.renderSettings.reflectionIntensity = 1;
    Gfx().renderer->Render(f);
    glm::ivec4 with = Px(Read(target), 32, 32);
    EXPECT_LT(without, 10);
    EXPECT_GT(with.x, 200);
    // A smooth white metal should return the cube's colour unchanged, so the green of 0.5 comes
    // back near 128.
    EXPECT_NEAR(with.y, 128, 10);
}

TEST(Render, ResourcesSurviveANewDevice) {
    REQUIRE_GFX();
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto tex = Texture2D::FromColor({1, 0, 1, 1});
    Material m("Unlit/Texture");
    m.SetMainTexture(tex);
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    f.items.push_back({quad.get(), 0, &m, glm::mat4(1)});
    Gfx().renderer->Render(f);
    // This first draw puts the mesh, texture and target to use on the old device. If it failed,
    // the comparison after the restart would mean nothing.
    ASSERT_TRUE(Near(Px(Read(target), 32, 32), {255, 0, 255, 255}, 0));

    Gfx().Stop();
    Gfx().Start();
    ASSERT_NE(Gfx().device, nullptr) << Gfx().error;
    // The renderer is fetched again because the restart replaced it, while the frame and the
    // objects it refers to are the same as before. They must work on the new device without being
    // rebuilt by the caller.
    Gfx().renderer->Render(f);
    EXPECT_TRUE(Near(Px(Read(target), 32, 32), {255, 0, 255, 255}, 0));
}

}  // namespace
