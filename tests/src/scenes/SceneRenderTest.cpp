// Scene 1's world on the preview stage at a known camera, by day and by night, compared with its
// reference pictures within a tolerance (software rasterisers differ in the last bits).
// KESTRANI_UPDATE_REFERENCES=1 rewrites the references; KESTRANI_SCENE_SHOTS=DIR also writes
// 360x780 views from several angles there, for looking at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/anim/Animator.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/DioramaStage.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenCapture.h"
#include "src/main/AppTypes.h"
#include "src/scenes/SceneLook.h"
#include "src/ui/LocalClock.h"
#include "tests/gfxsupport/HeadlessGraphics.h"
#include "tests/support/EngineFixture.h"
#include "tools/packtool/PackBuild.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 180, kHeight = 390;
const fs::path kData = fs::path(KESTRANI_SOURCE_DIR) / "tests/src/scenes/data";

class SceneRender : public EngineFixture {
protected:
    SceneRender() {
        static bool once = [] {
            RegisterAppTypes();
            return true;
        }();
        (void)once;
        AssetLoaders::ClearFileCache();
        SceneRenderer::EnsureHooked();
        auto built =
            packtool::BuildPacks(fs::path(KESTRANI_CONTENT_DIR) / "packs", dataDir() / "packs");
        EXPECT_TRUE(built) << built.error();
    }
    ~SceneRender() override {
        Vexo::Util::LocalClock::now = nullptr;
        AssetBundle::UnloadAllAssetBundles(true);
    }

    // The stage, then scene 1 on it at the given hour of the phone's clock.
    DioramaStage Show(int hour) {
        Vexo::Util::LocalClock::now = [hour] {
            using namespace std::chrono;
            return local_days{year{2026} / 12 / 24} + hours{hour};
        };
        DioramaStageOptions view;
        view.target = {0, 0.3f, 0};
        view.yaw = 20;
        view.pitch = 24;
        view.fieldOfView = 40;
        view.distance =
            DistanceToFit(0.85f, view.fieldOfView, static_cast<float>(kWidth) / kHeight);
        DioramaStage stage = BuildDioramaStage(view);
        auto bundle = AssetBundle::LoadFromFile(dataDir() / "packs" / "scene1");
        EXPECT_TRUE(bundle) << bundle.error();
        if (bundle) (*bundle)->LoadAsset<GameObjectAsset>("Scene")->Instantiate();
        RunFor(6);  // snow fills the air; the start loop is part way through
        return stage;
    }
    Texture2D Capture(Camera& camera, int w = kWidth, int h = kHeight) {
        Texture2D shot(1, 1, TextureFormat::RGB24);
        std::string error;
        EXPECT_TRUE(ScreenCapture::CaptureCamera(camera, w, h, shot, &error)) << error;
        return shot;
    }
    void Compare(const Texture2D& shot, const std::string& name) {
        const fs::path reference = kData / name;
        std::string error;
        if (std::getenv("KESTRANI_UPDATE_REFERENCES")) {
            fs::create_directories(kData);
            ASSERT_TRUE(ScreenCapture::WritePng(shot, reference.string(), &error)) << error;
            return;
        }
        auto expected = Texture2D::LoadFromFile(reference.string(), &error);
        ASSERT_NE(expected, nullptr) << error;
        ASSERT_EQ(expected->width(), shot.width());
        ASSERT_EQ(expected->height(), shot.height());
        double mean = 0, outliers = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const glm::ivec4 e = glm::abs(glm::ivec4(shot.GetPixel32(x, y)) -
                                              glm::ivec4(expected->GetPixel32(x, y)));
                mean += e.x + e.y + e.z;
                outliers += std::max({e.x, e.y, e.z}) > 24;
            }
        const double pixels = static_cast<double>(shot.width()) * shot.height();
        EXPECT_LT(mean / (pixels * 3), 1.5) << name;
        EXPECT_LT(outliers / pixels, 0.01) << name;
    }
    // Views from several sides for a person to look at, when asked for.
    void Shots(DioramaStage& stage, const std::string& prefix) {
        const char* dir = std::getenv("KESTRANI_SCENE_SHOTS");
        if (!dir) return;
        struct View {
            const char* name;
            float yaw, pitch, distance;
        };
        for (View v :
             {View{"front", 20, 24, 2.6f}, View{"left", -70, 30, 2.6f}, View{"back", 160, 28, 2.6f},
              View{"high", 60, 60, 2.8f}, View{"close", 10, 12, 1.1f}}) {
            AimOrbitCamera(*stage.camera->transform(), {0, v.name[0] == 'c' ? 0.3f : 0.25f, 0},
                           v.yaw, v.pitch, v.distance);
            std::string error;
            ScreenCapture::WritePng(Capture(*stage.camera, 360, 780),
                                    (fs::path(dir) / (prefix + "-" + v.name + ".png")).string(),
                                    &error);
        }
    }
};

TEST_F(SceneRender, SceneOneByDayLooksLikeItsReference) {
    if (!SharedSceneRenderer(64)) GTEST_SKIP() << "no graphics here: " << SharedGraphicsError();
    DioramaStage stage = Show(12);
    const Texture2D shot = Capture(*stage.camera);
    Compare(shot, "scene1_day.png");
    // The character's coral parka stands out of the snow in the middle of the picture.
    int coral = 0;
    for (int y = kHeight / 3; y < kHeight * 2 / 3; ++y)
        for (int x = kWidth / 3; x < kWidth * 2 / 3; ++x) {
            const glm::ivec4 p(shot.GetPixel32(x, y));
            coral += p.x > p.z + 60 && p.x > 120;
        }
    EXPECT_GT(coral, 20);
    Shots(stage, "scene1-day");
}

TEST_F(SceneRender, SceneOneByNightLooksLikeItsReferenceAndIsDarker) {
    if (!SharedSceneRenderer(64)) GTEST_SKIP() << "no graphics here: " << SharedGraphicsError();
    DioramaStage stage = Show(22);
    const Texture2D shot = Capture(*stage.camera);
    Compare(shot, "scene1_night.png");
    // Darker than the day's picture, whatever the night's reference holds.
    auto brightness = [](const Texture2D& picture) {
        double sum = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const glm::ivec4 p(picture.GetPixel32(x, y));
                sum += p.x + p.y + p.z;
            }
        return sum / (3.0 * picture.width() * picture.height());
    };
    std::string error;
    auto day = Texture2D::LoadFromFile((kData / "scene1_day.png").string(), &error);
    ASSERT_NE(day, nullptr) << error;
    EXPECT_LT(brightness(shot), brightness(*day) * 0.8);
    Shots(stage, "scene1-night");
}

// The character's story poses, close up: each step of the story moves the figure on screen.
// With KESTRANI_SCENE_SHOTS set they are also written there for a person to look at.
TEST_F(SceneRender, StoryPosesChangeTheFigureOnScreen) {
    if (!SharedSceneRenderer(64)) GTEST_SKIP() << "no graphics here: " << SharedGraphicsError();
    const char* dir = std::getenv("KESTRANI_SCENE_SHOTS");
    DioramaStage stage = Show(21);
    Animator* a = FindObjectByName("Kestrani")->GetComponent<Animator>();
    ASSERT_TRUE(a);
    AimOrbitCamera(*stage.camera->transform(), {0, 0.32f, 0}, 35, 14, 1.3f);
    struct Step {
        const char* trigger;
        double wait;
        const char* name;
    };
    std::optional<Texture2D> previous;
    for (Step st : {Step{"PreScan", 0.4, "prescan-crouch"}, Step{"", 0.45, "prescan-up"},
                    Step{"", 2.0, "scanloop"}, Step{"Scan", 1.3, "scan-sweep"},
                    Step{"", 1.7, "armdown-hop"}, Step{"", 1.0, "finalloop"}}) {
        if (*st.trigger) a->SetTrigger(st.trigger);
        RunFor(st.wait, 1.0 / 20);  // coarse steps: only the poses are looked at
        Texture2D shot = Capture(*stage.camera, 90, 195);
        if (previous) {
            int changed = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const glm::ivec4 d = glm::abs(glm::ivec4(shot.GetPixel32(x, y)) -
                                                  glm::ivec4(previous->GetPixel32(x, y)));
                    changed += d.x + d.y + d.z > 30;
                }
            EXPECT_GT(changed, 20) << st.name << " looks like the pose before it";
        }
        if (dir) {
            std::string error;
            ScreenCapture::WritePng(
                Capture(*stage.camera, 360, 780),
                (fs::path(dir) / (std::string("pose-") + st.name + ".png")).string(), &error);
        }
        previous = std::move(shot);
    }
}

}  // namespace
