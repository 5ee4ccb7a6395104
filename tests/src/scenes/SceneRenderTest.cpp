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
#include "src/experience/InteractionController.h"
#include "src/experience/SceneFlowManager.h"
#include "src/main/AppTypes.h"
#include "src/render/LightingManager.h"
#include "src/ui/LocalClock.h"
#include "tests/gfxsupport/HeadlessGraphics.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PinnedClock.h"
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
        // Only the captures are looked at: the frames between them need not be drawn.
        if (SceneRenderer* r = SharedSceneRenderer(64)) r->autoRender = false;
        auto built =
            packtool::BuildPacks(fs::path(KESTRANI_CONTENT_DIR) / "packs", dataDir() / "packs");
        EXPECT_TRUE(built) << built.error();
    }
    ~SceneRender() override {
        if (SceneRenderer* r = SharedSceneRenderer(64)) r->autoRender = true;
        Vexo::Util::LocalClock::now = nullptr;
        AssetBundle::UnloadAllAssetBundles(true);
    }

    // The stage, then scene 1 on it at the given hour of the phone's clock, hidden as it wakes.
    DioramaStage Stage(int hour) {
        PinnedClock::Set(hour);
        DioramaStageOptions view;
        view.target = {0, 0.3f, 0};
        view.yaw = 20;
        view.pitch = 24;
        view.fieldOfView = 40;
        view.distance =
            DistanceToFit(0.85f, view.fieldOfView, static_cast<float>(kWidth) / kHeight);
        DioramaStage stage = BuildDioramaStage(view);
        // The scene's own looks light it, as the app's lighting manager applies them.
        stage.sun->SetEnabled(false);
        GameObject::Create("LightingManager")->AddComponent<Vexo::Lighting::LightingManager>();
        auto bundle = AssetBundle::LoadFromFile(dataDir() / "packs" / "scene1");
        EXPECT_TRUE(bundle) << bundle.error();
        if (bundle) (*bundle)->LoadAsset<GameObjectAsset>("Scene")->Instantiate();
        return stage;
    }
    // The same, revealed as when it is placed.
    DioramaStage Show(int hour) {
        DioramaStage stage = Stage(hour);
        Vexo::Kestrani::SceneFlowManager::Find()->InitScene();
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

namespace {
// Pixels that differ clearly between two pictures, and the rows they span.
struct Change {
    int pixels = 0, top = -1, bottom = -1;
    int left = -1, right = -1;  // the columns any pixel changed in
};
Change Changed(const Texture2D& a, const Texture2D& b) {
    Change c;
    for (int y = 0; y < a.height(); ++y) {
        int row = 0;
        for (int x = 0; x < a.width(); ++x) {
            const glm::ivec4 d =
                glm::abs(glm::ivec4(a.GetPixel32(x, y)) - glm::ivec4(b.GetPixel32(x, y)));
            const bool changed = d.x + d.y + d.z > 45;
            row += changed;
            if (changed) {
                c.left = c.left < 0 ? x : std::min(c.left, x);
                c.right = std::max(c.right, x);
            }
        }
        c.pixels += row;
        if (row > 3) {
            if (c.top < 0) c.top = y;
            c.bottom = y;
        }
    }
    return c;
}
// How much bluer than red the picture is where the scene shows (`where` differs from `hidden`).
double Blueness(const Texture2D& shot, const Texture2D& where, const Texture2D& hidden) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const glm::ivec4 d =
                glm::abs(glm::ivec4(where.GetPixel32(x, y)) - glm::ivec4(hidden.GetPixel32(x, y)));
            if (d.x + d.y + d.z <= 45) continue;
            const glm::ivec4 p(shot.GetPixel32(x, y));
            sum += p.z - p.x;
            ++n;
        }
    return n ? sum / n : 0;
}
}  // namespace

// Placing the scene: nothing of it shows as it wakes; the ground grows out from the centre
// while the scene fades in as a pale blue projection, which then turns solid (the solid scene
// is the reference of the tests above); a replay dissolves it into the projection again.
TEST_F(SceneRender, TheRevealGrowsTheGroundAndResolvesTheProjection) {
    if (!SharedSceneRenderer(64)) GTEST_SKIP() << "no graphics here: " << SharedGraphicsError();
    DioramaStage stage = Stage(12);
    constexpr double kStep = 1.0 / 20;  // coarse steps: only the reveal's values are looked at
    RunFor(1, kStep);
    const Texture2D hidden = Capture(*stage.camera);
    auto* flow = Vexo::Kestrani::SceneFlowManager::Find();
    flow->InitScene();
    RunFor(0.7, kStep);
    const Texture2D early = Capture(*stage.camera);
    RunFor(0.9, kStep);
    const Texture2D half = Capture(*stage.camera);
    RunFor(2, kStep);
    const Texture2D solid = Capture(*stage.camera);

    const Change e = Changed(early, hidden), h = Changed(half, hidden), s = Changed(solid, hidden);
    const int scene = s.pixels;
    EXPECT_GT(scene, kWidth * kHeight / 20) << "the solid scene shows";
    EXPECT_GT(e.pixels, scene / 50) << "something shows early on";
    EXPECT_LT(e.pixels, h.pixels);
    EXPECT_LT(e.bottom - e.top, (h.bottom - h.top) * 4 / 5) << "the ground grows from its centre";
    EXPECT_GT(Changed(half, solid).pixels, scene / 3) << "half way looks unlike the solid scene";
    const double blueHalf = Blueness(half, solid, hidden),
                 blueSolid = Blueness(solid, solid, hidden);
    EXPECT_GT(blueHalf, blueSolid + 25) << "half way the scene is a blue projection";

    flow->SceneReset(true);
    RunFor(1.4, kStep);
    const Texture2D covered = Capture(*stage.camera);
    EXPECT_GT(Blueness(covered, solid, hidden), blueSolid + 25) << "a replay covers it again";
    RunFor(1.6, kStep);
    EXPECT_LT(Changed(Capture(*stage.camera), solid).pixels, scene / 5) << "and uncovers it";
}

// Snow belongs to the scene: none falls while the scene is hidden, and once it shows nothing
// moves beside the ground's span on screen (the flakes stay over its circle).
TEST_F(SceneRender, SnowFallsOnlyOverTheRevealedGround) {
    if (!SharedSceneRenderer(64)) GTEST_SKIP() << "no graphics here: " << SharedGraphicsError();
    DioramaStage stage = Stage(12);
    constexpr double kStep = 1.0 / 20;
    RunFor(2, kStep);
    const Texture2D hidden = Capture(*stage.camera);
    RunFor(0.5, kStep);
    EXPECT_EQ(Changed(Capture(*stage.camera), hidden).pixels, 0) << "no snow before the reveal";
    Vexo::Kestrani::SceneFlowManager::Find()->InitScene();
    RunFor(4, kStep);
    const Texture2D solid = Capture(*stage.camera);
    const Change ground = Changed(solid, hidden);
    ASSERT_GT(ground.pixels, kWidth * kHeight / 20);
    for (int i = 0; i < 4; ++i) {
        RunFor(0.5, kStep);
        const Change moved = Changed(Capture(*stage.camera), solid);
        if (moved.pixels == 0) continue;
        EXPECT_GE(moved.left, ground.left - 2) << i;
        EXPECT_LE(moved.right, ground.right + 2) << i;
    }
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

// The tap hint as drawn: once the first action has waited, a warm glow shows over the figure's
// head, where the dot stands, and only while the dot's "_Alpha" is up.
TEST_F(SceneRender, TheTapHintGlowsOverTheFigureWhileItsAlphaIsUp) {
    if (!SharedSceneRenderer(64)) GTEST_SKIP() << "no graphics here: " << SharedGraphicsError();
    DioramaStage stage = Show(12);
    auto* flow = Vexo::Kestrani::SceneFlowManager::Find();
    ASSERT_TRUE(flow && !flow->SceneActions.empty() && flow->SceneActions[0]);
    Vexo::Kestrani::IndicatorController* dot = flow->SceneActions[0]->MainIndicatorController.get();
    ASSERT_TRUE(dot && dot->ObjectRenderer);
    std::shared_ptr<Material> glow = dot->ObjectRenderer->material();
    ASSERT_TRUE(RunUntil([&] { return glow->GetFloat("_Alpha") >= 1; }, 600, 1.0 / 20));
    AimOrbitCamera(*stage.camera->transform(), {0, 0.5f, 0}, 20, 14, 1.4f);
    const Texture2D shown = Capture(*stage.camera);
    glow->SetFloat("_Alpha", 0);
    const Texture2D hidden = Capture(*stage.camera);

    const glm::vec3 at = stage.camera->WorldToViewportPoint(dot->transform()->position());
    int changed = 0;
    double warmth = 0;
    glm::dvec2 centre(0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const glm::ivec4 s(shown.GetPixel32(x, y)), h(hidden.GetPixel32(x, y));
            const glm::ivec4 d = glm::abs(s - h);
            if (d.x + d.y + d.z <= 45) continue;
            ++changed;
            warmth += s.x - s.z;
            centre += glm::dvec2(x, y);
        }
    ASSERT_GT(changed, 30) << "the glow shows";
    centre /= changed;
    EXPECT_NEAR(centre.x, at.x * kWidth, kWidth * 0.05);
    EXPECT_NEAR(centre.y, (1 - at.y) * kHeight, kHeight * 0.05);  // rows run top down
    EXPECT_GT(warmth / changed, 30) << "a warm light";
}

}  // namespace
