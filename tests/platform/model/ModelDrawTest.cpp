// The fixture scene drawn by the real renderer (headless GL): the figure and props reach the
// screen with their materials, and their meshes upload with the skinning attributes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/SceneLoader.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SceneRenderer.h"
#include "tests/gfxsupport/HeadlessGraphics.h"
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

}  // namespace
