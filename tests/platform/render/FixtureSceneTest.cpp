// The fixture diorama at a known camera, compared with its reference picture within a
// tolerance (software rasterisers differ in the last bits), and its draw counts.
// KESTRANI_UPDATE_REFERENCES=1 rewrites the reference instead of comparing.
#include <cstdlib>
#include <filesystem>

#include "platform/render/DioramaStage.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ScreenCapture.h"
#include "tests/gfxsupport/FixtureScene.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

constexpr int kWidth = 180, kHeight = 390;
const std::string kReference = std::string(KESTRANI_TEST_DATA_DIR) + "/fixture_scene.png";

class FixtureSceneTest : public RenderFixture {
protected:
    FixtureScene Build() {
        DioramaStageOptions view;
        view.fieldOfView = 50;
        view.distance = DistanceToFit(1.2f, view.fieldOfView, static_cast<float>(kWidth) / kHeight);
        return BuildFixtureScene(view);
    }
    Texture2D Capture(Camera& camera) {
        Texture2D shot(1, 1, TextureFormat::RGB24);
        std::string error;
        EXPECT_TRUE(ScreenCapture::CaptureCamera(camera, kWidth, kHeight, shot, &error)) << error;
        return shot;
    }
};

struct Difference {
    double mean = 0;      // per channel, 0..255
    double outliers = 0;  // share of pixels with a channel off by more than 24
};

Difference Compare(const Texture2D& a, const Texture2D& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const glm::ivec4 e = glm::abs(Px(a, x, y) - Px(b, x, y));
            d.mean += e.x + e.y + e.z;
            d.outliers += std::max({e.x, e.y, e.z}) > 24;
        }
    const double pixels = static_cast<double>(a.width()) * a.height();
    d.mean /= pixels * 3;
    d.outliers /= pixels;
    return d;
}

TEST_F(FixtureSceneTest, RendersLikeItsReferenceWithShadows) {
    REQUIRE_RENDERER();
    FixtureScene scene = Build();
    RunFrames(1);
    const Texture2D shot = Capture(*scene.stage.camera);
    if (std::getenv("KESTRANI_UPDATE_REFERENCES")) {
        std::string error;
        ASSERT_TRUE(ScreenCapture::WritePng(shot, kReference, &error)) << error;
        GTEST_SKIP() << "wrote " << kReference;
    }
    std::string error;
    auto reference = Texture2D::LoadFromFile(kReference, &error);
    ASSERT_NE(reference, nullptr) << error;
    ASSERT_EQ(reference->width(), kWidth);
    ASSERT_EQ(reference->height(), kHeight);
    const Difference d = Compare(shot, *reference);
    EXPECT_LT(d.mean, 1.5);
    EXPECT_LT(d.outliers, 0.01);

    // Without shadows the picture is plainly different: they are in it.
    QualitySettings::SetShadows(ShadowQuality::Disable);
    const Difference without = Compare(Capture(*scene.stage.camera), *reference);
    EXPECT_GT(without.outliers, 0.01);

    // The tier reaches the lit shaders: the medium tier leaves the mirror ball's reflections out.
    QualitySettings::SetShadows(ShadowQuality::All);
    QualitySettings::SetShading(ShadingTier::Medium);
    const Difference medium = Compare(Capture(*scene.stage.camera), *reference);
    EXPECT_GT(medium.mean, d.mean + 0.1) << d.mean;
}

TEST_F(FixtureSceneTest, DrawsInAFewCallsAndCullsWhatIsBehindTheCamera) {
    REQUIRE_RENDERER();
    FixtureScene scene = Build();
    RunFrames(2);  // the mirror ball's probe draws its picture in the first
    const RenderStats& s = SharedRenderer()->frameStats();
    EXPECT_EQ(s.culled, 0);
    EXPECT_GT(s.shadowDrawCalls, 0);
    EXPECT_LE(s.drawCalls, 30) << scene.renderers << " renderers";
    EXPECT_GE(s.instancedDraws, 4) << "pines, trunks, rocks and snowmen share their meshes";

    // Turned to face away from the diorama, only what stands behind it is drawn.
    AimOrbitCamera(*scene.stage.camera->transform(), {0, 0.35f, -8}, 180, 10, 1);
    RunFrames(1);
    EXPECT_EQ(SharedRenderer()->frameStats().culled, scene.renderers - 1) << "all but the floor";
}

// A view drawn after the cameras (a recording's) from the frame's scene: with its sight given
// before the frame, it reads the screen's shadow map and draws what it would with a map of its
// own; a wider view without it needs its own.
TEST_F(FixtureSceneTest, AViewAfterTheCamerasSharesTheScreensShadowMapWhenItsSightIsGiven) {
    REQUIRE_RENDERER();
    FixtureScene scene = Build();
    Camera& camera = *scene.stage.camera;
    constexpr int kViewWidth = 160, kViewHeight = 90;  // wider than the square screen
    auto target = std::make_shared<RenderTexture>(kViewWidth, kViewHeight, 24);
    const auto aimed = [&] {
        std::shared_ptr<RenderTexture> previous = std::move(camera.targetTexture);
        camera.targetTexture = target;
        return previous;
    };
    int viewShadowDraws = -1;
    Connection view = SceneRenderer::AddViewAfterCameras([&] {
        auto previous = aimed();
        SharedRenderer()->RenderCamera(camera);
        camera.targetTexture = std::move(previous);
        viewShadowDraws = SharedRenderer()->renderer().lastFrameStats().shadowDrawCalls;
    });
    RunFrames(2);
    EXPECT_GT(viewShadowDraws, 0) << "its sight is wider than the screen's shadow map";

    Connection sight = SceneRenderer::AddShadowSight([&](std::vector<glm::mat4>& sights) {
        auto previous = aimed();
        const CameraView v = camera.View();
        camera.targetTexture = std::move(previous);
        sights.push_back(v.projectionMatrix * v.worldToCameraMatrix);
    });
    RunFrames(1);
    EXPECT_EQ(viewShadowDraws, 0);
    EXPECT_GT(SharedRenderer()->frameStats().shadowDrawCalls, 0) << "the screen drew the map";
    const Texture2D shared = Read(target);
    Texture2D own(1, 1, TextureFormat::RGB24);
    std::string error;
    ASSERT_TRUE(ScreenCapture::CaptureCamera(camera, kViewWidth, kViewHeight, own, &error))
        << error;
    const Difference d = Compare(shared, own);
    EXPECT_LT(d.mean, 1.5);
    EXPECT_LT(d.outliers, 0.01);
    QualitySettings::SetShadows(ShadowQuality::Disable);
    ASSERT_TRUE(ScreenCapture::CaptureCamera(camera, kViewWidth, kViewHeight, own, &error));
    const Difference without = Compare(shared, own);
    EXPECT_GT(without.outliers, 0.004) << "the shared map casts shadows";
    EXPECT_GT(without.mean, d.mean * 3) << d.mean;
    QualitySettings::SetShadows(ShadowQuality::All);
}

}  // namespace
