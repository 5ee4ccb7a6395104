/*
 * Runs the graphics manager in a small world with a stored configuration and checks what it sets
 * on the engine: frame rate, vertical sync, shadows, shading and screen size. The stored copy and
 * quality are in place before the manager wakes, and its first frame applies them. After that,
 * section changes, settings updates, downloads and scene profiles make it apply values again,
 * mostly at once and without a further frame. The native display size has to be set before the
 * wake, because render sizes are computed from it. Tests that wake more than one manager start a
 * fresh world for each.
 */
#include "src/render/GraphicsManager.h"

#include <string>
#include <vector>

#include "platform/engine/Device.h"
#include "platform/render/QualitySettings.h"
#include "src/app/UXManager.h"
#include "src/render/ScreenResolution.h"
#include "tests/src/render/GraphicsFixture.h"

using Vexo::SectionType;
using Strings = std::vector<std::string>;

namespace {

// Distinct values per tier and per kind of section, so a wrong pick shows.
Vexo::Data::ServerConfig Tiers() {
    // MEDIUM is the quality the fixture uses by default, so its numbers recur below: vertical sync
    // 1 in the UI and 2 in AR, and a ratio of 0.5, which turns 1080x2340 into 540x1170. The low
    // tier leaves its resolution at the configuration's default.
    Vexo::Data::ServerConfig config;
    config.appTargetFramerate = 45;
    config.uiTargetFramerate = 30;
    config.lowSettings.vsyncUI = 3;
    config.lowSettings.vsyncAR = 4;
    config.mediumSettings.vsyncUI = 1;
    config.mediumSettings.vsyncAR = 2;
    config.mediumSettings.masterResolution = 0.5f;
    config.highSettings.vsyncUI = 0;
    config.highSettings.vsyncAR = 1;
    config.highSettings.masterResolution = 1.0f;
    return config;
}

}  // namespace

// Fixes the native size at 1080x2340 before each test body, so the widths and heights expected
// below can be worked out from the ratio alone.
class GraphicsManagerTest : public GraphicsFixture {
protected:
    // The server has no configuration document (404), so the stored copy stays in force.
    void SetUp() override { DisplaySettings::SetNativeSize(1080, 2340); }

    // Raises the event by hand, as the fixture keeps the section manager disabled. Listeners run
    // inside the call, so results can be checked straight afterwards.
    void Enter(SectionType section) { sections->SectionChanged.Invoke(section); }
};

TEST_F(GraphicsManagerTest, FrameRateAndVSyncFollowTheSection) {
    Wake(Tiers());
    RunFrames(1);
    EXPECT_TRUE(graphics->Configset());
    // No section has been entered yet, and the UI values already apply. The first frame logs the
    // frame rate before the vertical sync, the reverse of a section change.
    EXPECT_EQ(GraphicsLines(), (Strings{"Set framerate to: 30", "Set vsync to: 1"}));

    struct Step {
        SectionType section;
        int framerate;
        int vsync;
        Strings lines;  // vertical sync first, and the frame rate only when it changes
    };
    // The rows form one walk, so the expected lines depend on the row before. Experience after
    // Placement logs no frame rate because 45 is already in force, while Experience after Menu has
    // to raise it from 30 again. Reordering rows means revising their lines.
    const Step steps[] = {
        {SectionType::Start, 30, 1, {"Set vsync to: 1"}},
        {SectionType::Menu, 30, 1, {"Set vsync to: 1"}},
        {SectionType::Education, 30, 1, {"Set vsync to: 1"}},
        {SectionType::Tutorial, 30, 1, {"Set vsync to: 1"}},
        {SectionType::CameraPermission, 30, 1, {"Set vsync to: 1"}},
        // Placement takes the AR frame rate but keeps the UI vertical sync.
        {SectionType::Placement, 45, 1, {"Set vsync to: 1", "Set framerate to: 45"}},
        {SectionType::Experience, 45, 2, {"Set vsync to: 2"}},
        {SectionType::Menu, 30, 1, {"Set vsync to: 1", "Set framerate to: 30"}},
        {SectionType::Experience, 45, 2, {"Set vsync to: 2", "Set framerate to: 45"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(Vexo::ToString(step.section));
        // Drops the lines of earlier steps, so the comparison covers this section change alone.
        log.Clear();
        Enter(step.section);
        EXPECT_EQ(Application::targetFrameRate(), step.framerate);
        EXPECT_EQ(QualitySettings::vSyncCount(), step.vsync);
        EXPECT_EQ(GraphicsLines(), step.lines);
    }
}

TEST_F(GraphicsManagerTest, TheStoredQualityPicksTheTier) {
    Wake(Tiers(), ARQuality::LOW);
    RunFrames(1);
    Enter(SectionType::Experience);
    // The low tier has 4 for AR and 3 for the UI, values no other tier uses, so a pick from the
    // wrong tier cannot pass.
    EXPECT_EQ(QualitySettings::vSyncCount(), 4);
    Enter(SectionType::Menu);
    EXPECT_EQ(QualitySettings::vSyncCount(), 3);
}

TEST_F(GraphicsManagerTest, TheTierSwitchesRealTimeShadows) {
    for (bool shadows : {false, true}) {
        SCOPED_TRACE(shadows);
        Vexo::Data::ServerConfig config = Tiers();
        config.lowSettings.realTimeShadow = shadows;
        // The medium tier gets the opposite value, so reading it instead of the stored LOW fails
        // in both passes.
        config.mediumSettings.realTimeShadow = !shadows;
        Wake(config, ARQuality::LOW);
        RunFrames(1);
        EXPECT_EQ(QualitySettings::shadows(),
                  shadows ? ShadowQuality::All : ShadowQuality::Disable);
        // Ends this world so that the next pass can wake its services anew.
        FreshWorld();
    }
}

TEST_F(GraphicsManagerTest, TheStoredQualityPicksTheLitShadersWorkAndTheShadowMapSize) {
    struct Row {
        ARQuality quality;
        ShadingTier tier;
        int shadowMap;
    };
    const Row cases[] = {{ARQuality::LOW, ShadingTier::Low, 512},
                         {ARQuality::MEDIUM, ShadingTier::Medium, 512},
                         {ARQuality::HIGH, ShadingTier::High, 1024}};
    for (const Row& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.quality));
        // 2048 is no row's expected size. It also wipes the previous result, otherwise MEDIUM
        // could pass on the 512 left behind by LOW.
        QualitySettings::SetShadowResolution(2048);
        Wake(Tiers(), row.quality);
        RunFrames(1);
        EXPECT_EQ(QualitySettings::shading(), row.tier);
        EXPECT_EQ(QualitySettings::shadowResolution(), row.shadowMap);
        FreshWorld();
    }
}

TEST_F(GraphicsManagerTest, RenderResolutionIsTheFloorOfTheNativeSizeTimesTheRatio) {
    struct Row {
        int nativeWidth, nativeHeight;
        float masterResolution;
        int width, height;  // the screen afterwards
    };
    // For example 1179 x 0.33 is 389.07 and 2556 x 0.33 is 843.48, giving 389x843. The last four
    // rows apply no ratio, and their 540x1170 is the size the screen already had.
    const Row rows[] = {
        {1080, 2340, 0.55f, 594, 1287},
        {1170, 2532, 0.5f, 585, 1266},
        {1440, 3200, 0.7f, 1008, 2240},
        {1179, 2556, 0.33f, 389, 843},
        {720, 1600, 0.999f, 719, 1598},
        {1125, 2436, 0.6f, 675, 1461},  // 1461.6: floored, not rounded
        // 1 is the ratio in force from the start: the screen is left alone.
        {1080, 2340, 1.0f, 540, 1170},
        // No fraction of the display: ignored, with a warning.
        {1080, 2340, 0.0f, 540, 1170},
        {1080, 2340, -0.5f, 540, 1170},
        {1080, 2340, 3.0f, 540, 1170},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.nativeWidth) + "x" + std::to_string(row.nativeHeight) +
                     " at " + std::to_string(row.masterResolution));
        // A fresh world per row: the manager only resizes when the ratio changes.
        FreshWorld();
        // The warning is counted per row, so lines from earlier rows must go.
        log.Clear();
        DisplaySettings::SetNativeSize(row.nativeWidth, row.nativeHeight);
        Vexo::Data::ServerConfig config = Tiers();
        config.mediumSettings.masterResolution = row.masterResolution;
        Wake(config);
        RunFrames(1);
        EXPECT_EQ(Screen::width(), row.width);
        EXPECT_EQ(Screen::height(), row.height);
        EXPECT_TRUE(ScreenResolution::fullScreen());
        // No applied row ends up 540 wide, so that width marks the rows left alone. A new row that
        // really scales to 540 would break this shortcut.
        const bool applied = row.width != 540;
        EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(),
                        applied ? row.masterResolution : 1.0f);
        // A ratio of 1 is valid and gives no warning although nothing is resized; 0, -0.5 and 3
        // give exactly one each.
        const bool invalid = row.masterResolution <= 0 || row.masterResolution > 1;
        EXPECT_EQ(log.Count("Ignoring screen resolution ratio"), invalid ? 1 : 0);
    }
}

// Sets up scaling by frame rate, which needs two switches at once: RealTimeUpdates on the manager
// and RealtimeUpdate on the profile.
class DynamicResolution : public GraphicsManagerTest {
protected:
    // A manager allowed to scale, with a scene profile that asks for it.
    void WakeWithSceneProfile(float minRatio, float maxRatio, bool realtimeUpdate = true,
                              bool managerAllows = true) {
        // Allows several calls within one test, each with a new manager and no ratio carried over.
        FreshWorld();
        DisplaySettings::SetNativeSize(1080, 2340);
        Wake(Tiers(), ARQuality::MEDIUM,
             [&](GraphicsManager* g) { g->RealTimeUpdates = managerAllows; });
        // The stored configuration is applied in this frame, so the profile handed over below
        // replaces the tier's ratio of 0.5 and not the other way round.
        RunFrames(1);
        profile = GameObject::Create("Scene")->AddComponent<GraphicsConfig>();
        profile->RealtimeUpdate = realtimeUpdate;
        profile->MinScreenResolutionRatio = minRatio;
        profile->MaxScreenResolutionRatio = maxRatio;
        // Comes last because the manager acts on the profile during this call, so its fields must
        // already be filled in.
        graphics->SetCurrentConfig(profile);
    }

    // Belongs to the current world and is replaced by each WakeWithSceneProfile, so do not keep an
    // old copy of the pointer.
    GraphicsConfig* profile = nullptr;
};

TEST_F(DynamicResolution, TheRatioBlendsFromMinimumToMaximumBelowThirtyFramesPerSecond) {
    struct Row {
        double frameTime;  // seconds
        int framesPerSecond;
        float ratio;
    };
    // The ratio is minimum + (maximum - minimum) x rate / 30, capped at the maximum. At 15 frames
    // per second that is 0.5 + 0.5 x 15 / 30 = 0.75; at 30 and at 40 it is 1.
    const Row rows[] = {
        {0.0666, 15, 0.75f}, {0.1, 10, 0.5f + 0.5f / 3}, {0.2, 5, 0.5f + 0.5f / 6},
        {0.0333, 30, 1.0f},  {0.025, 40, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.framesPerSecond);
        WakeWithSceneProfile(0.5f, 1.0f);
        // The frames are equally long, so the average should be the rate of a single one: 1 /
        // 0.0666 is just over 15 and is reported as 15.
        RunFrames(8, row.frameTime);
        EXPECT_EQ(graphics->avgFrameRate, row.framesPerSecond);
        EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), row.ratio);
        // The cast drops the fraction, matching the way the manager floors the size.
        EXPECT_EQ(Screen::width(), static_cast<int>(1080 * row.ratio));
    }
}

TEST_F(DynamicResolution, IsCheckedOnlyEveryUpdateTime) {
    WakeWithSceneProfile(0.5f, 1.0f);
    // The time between checks is one second. The runs below add up to 0.9, 1.1, 1.6 and 2.2
    // seconds, so checks fall within the second and the fourth.
    profile->UpdateTime = 1.0f;
    RunFor(0.9, 0.1);
    EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), 1.0f) << "not checked yet";
    RunFor(0.2, 0.1);
    // Frames of 0.1 seconds are 10 per second, a third of 30, so the ratio is a third of the way
    // from 0.5 to 1.
    EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), 0.5f + 0.5f / 3);
    // Faster frames show only at the next check.
    RunFor(0.5, 0.05);
    EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), 0.5f + 0.5f / 3);
    RunFor(0.6, 0.05);
    // The second check sees frames of 0.05 seconds, 20 per second, and moves the ratio up to about
    // 0.833.
    EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), 0.5f + 0.5f * 20 / 30);
}

TEST_F(DynamicResolution, StaysAtTheMaximumUnlessBothSwitchesAllowIt) {
    for (const bool managerAllows : {false, true}) {
        SCOPED_TRACE(managerAllows);
        // Each pass turns on exactly one of the two switches. At 10 frames per second scaling
        // would give 0.5 + 0.3 x 10 / 30 = 0.6, so a ratio of 0.8, or 864 pixels, shows that it
        // did not run.
        WakeWithSceneProfile(0.5f, 0.8f, /*realtimeUpdate=*/!managerAllows, managerAllows);
        RunFrames(10, 0.1);
        EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), 0.8f);
        EXPECT_EQ(Screen::width(), 864);
    }
}

TEST_F(DynamicResolution, NoSceneProfileFallsBackToTheDefaultOneUnlessOverridesAreOff) {
    WakeWithSceneProfile(0.5f, 0.8f, false);
    graphics->SetCurrentConfig(nullptr);
    // The manager's own profile: defaults.
    EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), 0.55f);
    // 1080 x 0.55 is 594, and the screen follows without a frame being run.
    EXPECT_EQ(Screen::width(), 594);

    graphics->AllowOverride = false;
    graphics->SetCurrentConfig(profile);
    // The profile would have brought 0.8, so an unchanged 0.55 shows that it was turned away.
    EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), 0.55f);
}

TEST_F(GraphicsManagerTest, TheFrameCounterShowsOncePerSecond) {
    Text* label = GameObject::Create("FPS")->AddComponent<Text>();
    // The label is attached in the setup step, so the manager already has it when its first frame
    // runs.
    Wake(Tiers(), ARQuality::MEDIUM, [&](GraphicsManager* g) { g->FPSLabel = label; });
    RunFor(0.9, 0.05);
    EXPECT_EQ(label->text, "");
    RunFor(0.2, 0.05);
    // 1.1 seconds have passed, so the first update is due; frames of 0.05 seconds make 20 per
    // second.
    EXPECT_EQ(label->text, "20");
    RunFor(0.5, 0.1);
    // Frames have slowed to 10 per second, but only 1.6 seconds have passed. The label keeps its
    // old number until the two-second mark is crossed below.
    EXPECT_EQ(label->text, "20") << "shown again only a second later";
    RunFor(0.5, 0.1);
    EXPECT_EQ(label->text, "10");
}

// Against a real server: the stored copy is applied first, the download replaces it, and a
// quality change re-applies without any download.
TEST_F(GraphicsManagerTest, ReappliesOnEveryConfigurationUpdate) {
    server.ClearBehaviours();
    // The document must be in the folder before Wake, which starts the server and the services
    // that download it.
    Serve("config.json",
          R"({"uiTargetFramerate": 24, "appTargetFramerate": 60,
              "mediumSettings": {"masterResolution": 0.75, "vsyncUI": 2},
              "highSettings": {"masterResolution": 0.25, "vsyncUI": 0}})");
    Wake(Tiers());
    RunFrames(1);
    // These are still the stored values, 30, 1 and half of 1080, since the download has not been
    // taken over yet.
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_EQ(QualitySettings::vSyncCount(), 1);
    EXPECT_EQ(Screen::width(), 540);

    // Runs the network until the downloaded value is active. The new settings must be in force by
    // then, as no extra frame follows: 0.75 of 1080x2340 is 810x1755.
    ASSERT_TRUE(RunNet([&] { return configs->ActiveConfig().uiTargetFramerate == 24; }));
    EXPECT_EQ(Application::targetFrameRate(), 24);
    EXPECT_EQ(QualitySettings::vSyncCount(), 2);
    EXPECT_EQ(Screen::width(), 810);
    EXPECT_EQ(Screen::height(), 1755);

    // Counted after the download has finished, so an equal count below means the quality change
    // sent no request.
    const size_t requests = server.Requests().size();
    storage->ExperienceData().settingsData.quality = ARQuality::HIGH;
    // Writing the quality does nothing by itself; this call is what tells listeners to read the
    // record again. The high tier then gives vertical sync 0 and a quarter of the width, 270.
    storage->SetSettingsUpdated();
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(Screen::width(), 270);
    EXPECT_EQ(server.Requests().size(), requests);

    // Disabled, it no longer listens.
    graphics->SetEnabled(false);
    storage->ExperienceData().settingsData.quality = ARQuality::MEDIUM;
    storage->SetSettingsUpdated();
    // The record says MEDIUM, which would give 2, so the 0 kept from HIGH shows that the notice
    // was missed.
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    graphics->SetEnabled(true);
    storage->SetSettingsUpdated();
    // Enabled again, the manager hears the next notice and catches up with the quality stored in
    // the meantime.
    EXPECT_EQ(QualitySettings::vSyncCount(), 2);
}

// A stored copy from before the bound (or edited by hand) with a frame rate out of range: the
// rate is not applied, with a warning, and the engine keeps a sane one.
TEST_F(GraphicsManagerTest, AFrameRateOutOfRangeIsNeverApplied) {
    // One rate above the range, then zero and a negative number, the values a frame rate can least
    // afford.
    for (int rate : {2147483647, 0, -3}) {
        SCOPED_TRACE(rate);
        FreshWorld();
        log.Clear();
        Vexo::Data::ServerConfig config = Tiers();
        // Both rates are spoiled because both get used: the first frame takes the UI rate, and
        // entering Placement takes the app rate.
        config.uiTargetFramerate = rate;
        config.appTargetFramerate = rate;
        Wake(config);
        RunFrames(1);
        Enter(SectionType::Placement);
        // The exact fallback is left open; the rate only has to stay within the accepted range of
        // 1 to 240.
        EXPECT_GE(Application::targetFrameRate(), 1);
        EXPECT_LE(Application::targetFrameRate(), 240);
        // The stored copy is checked as it is read, so the manager only ever sees sane rates.
        for (const char* key : {"appTargetFramerate ", "uiTargetFramerate "})
            EXPECT_TRUE(log.Contains("Stored config: Ignoring " + std::string(key) +
                                     std::to_string(rate) + ": it must lie between 1 and 240"))
                << key << "the bad rate is reported";
    }
}
