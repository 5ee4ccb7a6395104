// Scenes built from components, rendered by the frame loop on the headless device, checked by
// pixels where they must be. Rows read top-down; the screen is 64 x 64.
#include <glm/gtc/quaternion.hpp>

#include "platform/gfx/Shader.h"
#include "platform/render/Graphics.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderEnvironment.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

class SceneRender : public RenderFixture {};

// Draws its source inverted; a full-screen pass, like every image effect's material.
std::shared_ptr<Material> InvertMaterial() {
    std::string error;
    // The vertex stage takes the mesh's xy as clip coordinates and ignores the camera, and the
    // depth test always passes, so nothing already drawn can hide the pass. Each colour channel c
    // becomes 1 - c: 0.2 turns into 0.8, which reads back as 204.
    auto shader = Shader::Parse(
        "@shader Test/Invert\n@ztest always\n@zwrite off\n@cull off\n"
        "@common\nVARYING vec2 v_UV;\n"
        "@vertex\nvoid main() { v_UV = a_UV; gl_Position = vec4(a_Position.xy, 0.0, 1.0); }\n"
        "@fragment\nuniform sampler2D _MainTex;\n"
        "void main() { vec4 c = texture(_MainTex, v_UV); k_Target = vec4(1.0 - c.rgb, 1.0); }\n",
        &error);
    // EXPECT rather than ASSERT: the fatal gtest macros return without a value, so they do not
    // compile in a function that returns one.
    EXPECT_TRUE(shader) << error;
    return std::make_shared<Material>(shader);
}

TEST_F(SceneRender, LitCubeFaceFollowsTheAngleOfTheLight) {
    REQUIRE_RENDERER();
    struct Case {
        float degrees;  // light turned about Y away from shining straight at the camera's face
        int expected;   // 255 x intensity 0.5 x cos(angle); specular adds at most 2
    };
    const Case cases[] = {{0, 128}, {60, 64}, {180, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Black ambient leaves the sun as the only source, so the face must read 0 in the row
        // where the light shines from behind it.
        RenderEnvironment::settings().ambientLight = {0, 0, 0, 1};
        AddCamera({0, 0, -3}, {0.2f, 0.4f, 0.6f, 1});
        auto matte = Colour({1, 1, 1, 1}, "Lit");
        matte->SetFloat("_Glossiness", 0);
        AddMesh(PrimitiveType::Cube, {0, 0, 0}, matte);
        auto* light = GameObject::Create("Sun")->AddComponent<Light>();
        light->intensity = 0.5f;
        light->transform()->SetRotation(
            glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 1, 0)));
        RunFrames(1);
        Texture2D px = ScreenPixels();
        // At 60 degrees the sum is 255 x 0.5 x 0.5 = 63.75, stored as 64. The tolerance of 3
        // leaves room for the specular part and for rounding.
        EXPECT_TRUE(Near(Px(px, 32, 32), {c.expected, c.expected, c.expected, 255}, 3));
        // Pixel (1, 1) lies in a corner the cube does not reach; 0.2, 0.4 and 0.6 of 255 are 51,
        // 102 and 153.
        EXPECT_TRUE(Near(Px(px, 1, 1), {51, 102, 153, 255}, 1)) << "background is the clear colour";
        // Without this the next row would add its camera, cube and light to those of the last row,
        // and the two lights would sum.
        ClearScene();
    }
}

TEST_F(SceneRender, FlatAmbientLightsAndEndsWithTheWorld) {
    REQUIRE_RENDERER();
    // No light is made in this test, so a white face shows the ambient colour itself. The camera
    // clears to black, so these values can only come from the cube.
    RenderEnvironment::settings().ambientLight = {0.2f, 0.4f, 0.6f, 1};
    AddCamera();
    auto matte = Colour({1, 1, 1, 1}, "Lit");
    matte->SetFloat("_Glossiness", 0);  // a glossy face also reflects the ambient a little
    AddMesh(PrimitiveType::Cube, {0, 0, 0}, matte);
    RunFrames(1);
    EXPECT_TRUE(Near(Px(ScreenPixels(), 32, 32), {51, 102, 153, 255}, 3));

    // The old engine must be gone before the new one is built. A plain assignment would construct
    // the second engine while the first was still alive.
    engine.reset();
    engine = std::make_unique<Engine>(clock);
    EXPECT_NE(RenderEnvironment::settings().ambientLight, glm::vec4(0.2f, 0.4f, 0.6f, 1))
        << "a new world starts from the default environment";
}

TEST_F(SceneRender, OnlyEnabledActiveRenderersInTheCullingMaskDraw) {
    REQUIRE_RENDERER();
    struct Case {
        const char* what;
        int layer;
        int cullingMask;
        bool enabled;
        bool active;
        bool drawn;
    };
    // Bit n of the mask stands for layer n: 1 << 3 admits layer 3 alone, ~(1 << 3) admits all but
    // layer 3, and -1 has every bit set. The last two rows switch off the component and then its
    // object, to show that either is enough to stop the drawing.
    const Case cases[] = {
        {"default", 0, -1, true, true, true},
        {"layer in the mask", 3, 1 << 3, true, true, true},
        {"layer outside the mask", 3, ~(1 << 3), true, true, false},
        {"renderer disabled", 0, -1, false, true, false},
        {"object inactive", 0, -1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = AddCamera();
        cam->cullingMask = c.cullingMask;
        MeshRenderer* quad = AddMesh(PrimitiveType::Quad, {0, 0, 0}, Colour({1, 0, 0, 1}));
        quad->gameObject()->SetLayer(c.layer);
        quad->SetEnabled(c.enabled);
        quad->gameObject()->SetActive(c.active);
        RunFrames(1);
        const glm::ivec4 expected = c.drawn ? glm::ivec4(255, 0, 0, 255) : glm::ivec4(0, 0, 0, 255);
        EXPECT_TRUE(Near(Px(ScreenPixels(), 32, 32), expected, 0));
        // The count proves that a rejected quad was skipped, not merely drawn where it could not
        // be seen. It also shows that clearing the screen is not counted as a draw call.
        EXPECT_EQ(SharedRenderer()->frameStats().drawCalls, c.drawn ? 1 : 0);
        ClearScene();
    }
}

TEST_F(SceneRender, TextureCamerasRenderBeforeTheScreenCamerasThatShowThem) {
    REQUIRE_RENDERER();
    auto target = std::make_shared<RenderTexture>(16, 16, 24);
    Camera* inner = AddCamera({0, 0, -3}, {1, 0, 0, 1}, "Untagged");
    inner->targetTexture = target;
    // Sorting by depth alone would draw this camera last, and the quad would then sample the
    // texture before its red clear had reached it.
    inner->depth = 5;  // a higher depth than the screen camera, and still first

    AddCamera({0, 0, -3}, {0, 0, 1, 1});
    auto shows = std::make_shared<Material>("Unlit/Texture");
    shows->SetMainTexture(target);
    AddMesh(PrimitiveType::Quad, {0, 0, 0}, shows);
    RunFrames(1);
    Texture2D px = ScreenPixels();
    EXPECT_TRUE(Near(Px(px, 32, 32), {255, 0, 0, 255}, 0)) << "the quad shows this frame's texture";
    EXPECT_TRUE(Near(Px(px, 1, 1), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(Px(Read(target), 8, 8), {255, 0, 0, 255}, 0));
}

TEST_F(SceneRender, CamerasLayerInOrderOfDepth) {
    REQUIRE_RENDERER();
    // The upper camera is created first on purpose: if cameras drew in order of creation, the
    // green clear of the lower one would wipe out the red quad.
    Camera* top = AddCamera({0, 0, -3}, {0, 0, 0, 1}, "Untagged");
    // Clearing depth alone keeps the colours already on the screen; a colour clear here would turn
    // the corner pixel black instead of green.
    top->clearFlags = CameraClearFlags::Depth;
    top->depth = 1;
    top->cullingMask = 1 << 5;
    MeshRenderer* quad = AddMesh(PrimitiveType::Quad, {0, 0, 0}, Colour({1, 0, 0, 1}));
    quad->gameObject()->SetLayer(5);
    Camera* bottom = AddCamera({0, 0, -3}, {0, 1, 0, 1});
    // Mask 1 is layer 0 only, so this camera cannot see the quad on layer 5 and the red at the
    // centre must come from the upper one.
    bottom->cullingMask = 1;
    RunFrames(1);
    Texture2D px = ScreenPixels();
    EXPECT_TRUE(Near(Px(px, 32, 32), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(px, 1, 1), {0, 255, 0, 255}, 0))
        << "the upper camera kept what was under it";
}

TEST_F(SceneRender, ImageEffectsPassTheImageAlongInOrder) {
    REQUIRE_RENDERER();
    Camera* cam = AddCamera({0, 0, -3}, {0.2f, 0.4f, 0.6f, 1});
    auto invert = InvertMaterial();
    glm::ivec2 seen{0};
    auto effect = [&](const std::shared_ptr<RenderTexture>& src,
                      const std::shared_ptr<RenderTexture>& dst) {
        // Records the size of the image handed to the effect, which for a screen camera must be
        // that of the whole screen.
        seen = {src->width(), src->height()};
        Graphics::Blit(src, dst.get(), invert.get());
    };
    // The returned number identifies this one registration. It is needed later because the same
    // callable is added twice and could not be told apart by itself.
    const int first = cam->AddImageEffect(effect);
    RunFrames(1);
    EXPECT_EQ(seen, glm::ivec2(kScreen, kScreen));
    EXPECT_TRUE(Near(Px(ScreenPixels(), 10, 10), {204, 153, 102, 255}, 1));

    // The second effect takes the output of the first, so the inversions cancel: 51 becomes 204
    // and then 51 again. If both read the camera's own image, the result would stay at 204.
    cam->AddImageEffect(effect);
    RunFrames(1);
    EXPECT_TRUE(Near(Px(ScreenPixels(), 10, 10), {51, 102, 153, 255}, 1)) << "inverted twice";

    // One inversion is left, so the picture returns to that of the first frame.
    cam->RemoveImageEffect(first);
    RunFrames(1);
    EXPECT_TRUE(Near(Px(ScreenPixels(), 10, 10), {204, 153, 102, 255}, 1));
}

TEST_F(SceneRender, CommandBuffersRunBeforeOpaqueGeometry) {
    REQUIRE_RENDERER();
    Camera* cam = AddCamera();
    AddMesh(PrimitiveType::Quad, {0, 0, 0}, Colour({1, 0, 0, 1}));
    auto background = std::make_shared<CommandBuffer>("Camera texture");
    // The blit fills the whole target with green. Run after the opaque pass it would cover the red
    // quad, so red at the centre and green in the corner together prove the order.
    background->Blit(Texture2D::FromColor({0, 1, 0, 1}), nullptr);
    cam->AddCommandBuffer(CameraEvent::BeforeForwardOpaque, background);
    // An empty buffer on a second event must be accepted and leave the picture alone.
    cam->AddCommandBuffer(CameraEvent::BeforeGBuffer, std::make_shared<CommandBuffer>());
    RunFrames(1);
    Texture2D px = ScreenPixels();
    EXPECT_TRUE(Near(Px(px, 1, 1), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(px, 32, 32), {255, 0, 0, 255}, 0));

    // Removal takes the same event and buffer that were used to add it; the corner then falls back
    // to the camera's black clear.
    cam->RemoveCommandBuffer(CameraEvent::BeforeForwardOpaque, background);
    RunFrames(1);
    EXPECT_TRUE(Near(Px(ScreenPixels(), 1, 1), {0, 0, 0, 255}, 0));
}

TEST_F(SceneRender, OverlayDrawsOnTopAndTheScreenClearsWithoutCameras) {
    REQUIRE_RENDERER();
    // No camera exists yet. The renderer is shared by the whole program, so without a clear the
    // screen could still show a picture from an earlier test.
    RunFrames(1);
    EXPECT_TRUE(Near(Px(ScreenPixels(), 32, 32), {0, 0, 0, 255}, 0));

    AddCamera({0, 0, -3}, {0, 0, 1, 1});
    Connection overlay = SceneRenderer::AddOverlay([](std::vector<UiItem>& items) {
        UiItem image;
        image.rect = {0, 0, 16, 16};  // lower-left corner
        image.color = {1, 1, 1, 1};
        items.push_back(image);
    });
    RunFrames(1);
    Texture2D px = ScreenPixels();
    // The rectangle is measured from the bottom but pixel rows count from the top, so it covers
    // rows 48 to 63, and row 64 - 8 = 56 is inside it.
    EXPECT_TRUE(Near(Px(px, 8, kScreen - 8), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(Near(Px(px, 32, 32), {0, 0, 255, 255}, 0));

    // Once its connection ends the overlay is gone from the next frame.
    overlay.Disconnect();
    RunFrames(1);
    EXPECT_TRUE(Near(Px(ScreenPixels(), 8, kScreen - 8), {0, 0, 255, 255}, 0));
}

// The renderer draws for its own engine: an inner engine neither renders through it nor sees
// the outer engine's overlays, and the outer one keeps both after the inner one ends.
TEST_F(SceneRender, EachEngineHasItsOwnRendererAndOverlays) {
    REQUIRE_RENDERER();
    SceneRenderer* renderer = SceneRenderer::Active();
    ASSERT_EQ(renderer, SharedRenderer());
    int outerDrawn = 0, innerDrawn = 0;
    Connection outer = SceneRenderer::AddOverlay([&](std::vector<UiItem>&) { ++outerDrawn; });
    {
        // Locals die in reverse order: the connection ends first, then the engine, then the clock
        // the engine was given.
        ManualClock innerClock;
        Engine inner(innerClock);
        EXPECT_EQ(SceneRenderer::Active(), nullptr);
        Connection own = SceneRenderer::AddOverlay([&](std::vector<UiItem>&) { ++innerDrawn; });
        inner.Frame();
        EXPECT_EQ(innerDrawn, 0) << "no renderer draws the inner engine's frames";
        // Called directly while the inner engine is current, the renderer collects that engine's
        // overlays and leaves out the outer one's, so overlays follow the current engine and not
        // the renderer.
        renderer->RenderAll(false);
        EXPECT_EQ(innerDrawn, 1);
        EXPECT_EQ(outerDrawn, 0);
    }
    EXPECT_EQ(SceneRenderer::Active(), renderer);
    RunFrames(1);
    EXPECT_EQ(outerDrawn, 1);
    EXPECT_EQ(innerDrawn, 1);
}

TEST_F(SceneRender, PostProcessingAppliesToTheMainCameraOnly) {
    REQUIRE_RENDERER();
    PostProcessing::settings().grain.enabled = true;
    PostProcessing::settings().grain.intensity = 1;
    Camera* cam = AddCamera({0, 0, -3}, {0.5f, 0.5f, 0.5f, 1});
    // Renders a frame and returns the range of red over a 16 x 16 grid of samples. The flat grey
    // background gives a range near 0 by itself, so a wide one can only come from the grain.
    auto spread = [&] {
        RunFrames(1);
        Texture2D px = ScreenPixels();
        int lo = 255, hi = 0;
        for (int y = 0; y < kScreen; y += 4)
            for (int x = 0; x < kScreen; x += 4) {
                lo = std::min(lo, Px(px, x, y).x);
                hi = std::max(hi, Px(px, x, y).x);
            }
        return hi - lo;
    };
    EXPECT_GT(spread(), 10) << "grain on the main camera";
    // Only the tag changes between the two measurements, so it alone decides whether the effects
    // apply.
    cam->gameObject()->SetTag("Untagged");
    EXPECT_LE(spread(), 1) << "another camera renders without post effects";
}

TEST_F(SceneRender, RealTimeProbesDrawWhenTheirRefreshModeSays) {
    REQUIRE_RENDERER();
    AddCamera({0, 0, -3});
    // The block spans z = -8 to -4, behind the camera at -3, so it is never seen directly. Red at
    // the screen's centre can only be its reflection in the sphere.
    AddMesh(PrimitiveType::Cube, {0, 0, -6}, Colour({1, 0, 0, 1}))
        ->transform()
        ->SetLocalScale(glm::vec3(4));
    auto* chrome = AddMesh(PrimitiveType::Sphere, {0, 0, 0}, Colour({1, 1, 1, 1}, "Lit"));
    chrome->sharedMaterial()->SetFloat("_Metallic", 1);
    chrome->sharedMaterial()->SetFloat("_Glossiness", 1);
    RenderEnvironment::settings().ambientLight = {0, 0, 0, 1};
    RunFrames(1);
    // The baseline is the cost of a frame without a probe. The scene stays the same from here on,
    // so draws above this number belong to the probe.
    const int plain = SharedRenderer()->frameStats().drawCalls;
    EXPECT_LT(Px(ScreenPixels(), 32, 32).x, 30) << "nothing to reflect yet";
    auto* probe = GameObject::Create("Probe")->AddComponent<ReflectionProbe>();
    probe->mode = ReflectionProbeMode::Realtime;
    probe->size = glm::vec3(2);
    probe->resolution = 16;
    auto extra = [&] {
        RunFrames(1);
        return SharedRenderer()->frameStats().drawCalls - plain;
    };
    // The cost of one full capture; later frames must cost exactly this much more or nothing at
    // all.
    const int picture = extra();
    EXPECT_GT(picture, 0) << "on awake: drawn once";
    EXPECT_GT(Px(ScreenPixels(), 32, 32).x, 150)
        << "the sphere shows the red block behind the camera";
    EXPECT_EQ(extra(), 0);
    probe->refreshMode = ReflectionProbeRefreshMode::ViaScripting;
    EXPECT_EQ(extra(), 0);
    // The request is served by the next frame and used up by it: one capture, then none.
    probe->RenderProbe();
    EXPECT_EQ(extra(), picture);
    EXPECT_EQ(extra(), 0);
    probe->refreshMode = ReflectionProbeRefreshMode::EveryFrame;
    EXPECT_EQ(extra(), picture);
    EXPECT_EQ(extra(), picture);
}

}  // namespace
