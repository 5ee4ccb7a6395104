// The fixture scene drawn by the real renderer (headless GL): the figure and props reach the
// screen with their materials, and their meshes upload with the skinning attributes.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/SceneLoader.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SceneRenderer.h"
#include "tests/gfxsupport/HeadlessGraphics.h"
#include "tests/platform/model/QuadGlb.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr int kSize = 96;

class ModelDrawTest : public EngineFixture {
protected:
    ModelDrawTest() {
        static bool once = [] {
            RegisterRenderTypes();
            RegisterAnimTypes();
            RegisterModelTypes();
            return true;
        }();
        (void)once;
        engine->screen().width = kSize;
        engine->screen().height = kSize;
        GraphicsLog::SetHandler(FailOnGraphicsMessage);
    }
    ~ModelDrawTest() override { GraphicsLog::SetHandler(nullptr); }
};

TEST_F(ModelDrawTest, FixtureSceneDrawsTheFigureOverTheFloor) {
    if (!SharedSceneRenderer(kSize))
        GTEST_SKIP() << "EGL could not start here: " << SharedGraphicsError();
    SceneRenderer::EnsureHooked();
    SceneLoader::SetContentRoot(KESTRANI_CONTENT_DIR);
    SceneLoader::RegisterFile(
        "ModelFixture",
        (std::filesystem::path(KESTRANI_CONTENT_DIR) / "scenes/ModelFixture.json").string());
    ASSERT_TRUE(SceneLoader::LoadSceneNow("ModelFixture"));
    RunFrames(3);
    Texture2D screen(1, 1);
    std::string error;
    ASSERT_TRUE(Graphics::ReadPixels(nullptr, screen, &error)) << error;
    if (const char* dump = std::getenv("KESTRANI_DUMP_PNG"))
        std::ofstream(dump, std::ios::binary)
            .write(reinterpret_cast<const char*>(screen.EncodeToPNG().data()),
                   static_cast<std::streamsize>(screen.EncodeToPNG().size()));
    // The background colour in the top corner (rows run top down); the figure's warm skin somewhere
    // in the middle column.
    const glm::u8vec4 sky = screen.GetPixel32(0, 0);
    EXPECT_NEAR(sky.z, 0.75 * 255, 4);
    int warm = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = kSize / 3; x < 2 * kSize / 3; ++x) {
            const glm::u8vec4 p = screen.GetPixel32(x, y);
            if (p.x > p.z + 30 && p.x > 80) ++warm;
        }
    EXPECT_GT(warm, 20) << "the figure is on screen";
}

// Maps whose texture info names the second uv set read it: the quad's first uvs sit on the
// image's bright pixel and its second on the dark one, so a base colour read through the second
// set is black, occlusion through it darkens the ambient light, and emission through it adds
// nothing.
TEST_F(ModelDrawTest, MapsOnTheSecondUvSetSampleIt) {
    if (!SharedSceneRenderer(kSize))
        GTEST_SKIP() << "EGL could not start here: " << SharedGraphicsError();
    SceneRenderer::EnsureHooked();
    GameObject* eye = GameObject::Create("Camera");
    eye->SetTag("MainCamera");
    eye->transform()->SetPosition({0, 0, -3});
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 1, 1};
    camera->fieldOfView = 40;
    enum Look { Dark, Ambient, Glowing };
    const struct Case {
        const char* name;
        QuadGlbOptions options;
        Look look;
    } cases[] = {
        {"base colour, first set", {.baseTexCoord = 0}, Ambient},
        {"base colour, second set", {.baseTexCoord = 1}, Dark},
        {"occlusion, first set", {.occlusionTexCoord = 0}, Ambient},
        {"occlusion, second set", {.occlusionTexCoord = 1}, Dark},
        {"emission, first set", {.emissiveTexCoord = 0}, Glowing},
        {"emission, second set", {.emissiveTexCoord = 1}, Ambient},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadGlbOptions o = c.options;
        o.uv0 = {0.75f, 0.5f};  // bright
        o.uv1 = {0.25f, 0.5f};  // dark
        std::string error;
        auto model = ModelAsset::Load(QuadGlb(o), "quad.glb", error);
        ASSERT_TRUE(model) << error;
        GameObject* quad = model->Instantiate();
        quad->transform()->SetEulerAngles({0, 180, 0});  // its front, +Z, to the camera
        RunFrames(2);
        Texture2D screen(1, 1);
        ASSERT_TRUE(Graphics::ReadPixels(nullptr, screen, &error)) << error;
        DestroyImmediate(quad);
        const glm::u8vec4 p = screen.GetPixel32(kSize / 2, kSize / 2);
        ASSERT_NE(p, glm::u8vec4(0, 0, 255, 255)) << "the quad covers the middle of the screen";
        // The flat ambient light alone on white gives about (55, 59, 67).
        const int sum = p.x + p.y + p.z;
        constexpr int kLow[] = {0, 120, 600}, kHigh[] = {30, 300, 3 * 255 + 1};
        EXPECT_GE(sum, kLow[c.look]);
        EXPECT_LT(sum, kHigh[c.look]);
    }
}

// The sampler's wrap along u and v, each of glTF's three, reaches the texture's GL state.
TEST_F(ModelDrawTest, TheSamplersWrapReachesGlPerAxis) {
    if (!SharedSceneRenderer(kSize))
        GTEST_SKIP() << "EGL could not start here: " << SharedGraphicsError();
    constexpr int kRepeat = 10497, kClamp = 33071, kMirror = 33648;
    const std::pair<int, int> cases[] = {
        {kRepeat, kClamp}, {kClamp, kMirror}, {kMirror, kRepeat}, {kClamp, kClamp}};
    for (auto [s, t] : cases) {
        SCOPED_TRACE(std::to_string(s) + " " + std::to_string(t));
        std::string error;
        auto model = ModelAsset::Load(QuadGlb({.wrapS = s, .wrapT = t}), "quad.glb", error);
        ASSERT_TRUE(model) << error;
        auto texture =
            std::dynamic_pointer_cast<Texture2D>(model->materials[0]->GetTexture("_MainTex"));
        ASSERT_TRUE(texture);
        const unsigned id = texture->NativeTexture();
        ASSERT_NE(id, 0u);
        glBindTexture(GL_TEXTURE_2D, id);
        GLint wrapS = 0, wrapT = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        EXPECT_EQ(wrapS, s);
        EXPECT_EQ(wrapT, t);
    }
}

}  // namespace
