/*
 * Loads the app's scenes by name from its content directory and drives them frame by frame,
 * checking which scene is active, which objects show and what was logged or raised. The fixture
 * registers the component types and scenes before each test and clears the scene registry after
 * it. A test loads its scene, finds the controller in it, calls that as a button would, and then
 * runs frames, because most scene changes are seen only after a frame.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/engine/SceneLoader.h"
#include "src/app/AppConfigManager.h"
#include "src/app/SceneControllerP01.h"
#include "src/app/SplashSceneController.h"
#include "src/main/AppTypes.h"
#include "tests/support/EngineFixture.h"

namespace {
class Scenes : public EngineFixture {
protected:
    Scenes() {
        RegisterAppTypes();
        // An empty string means success; any other text is printed by the failed check, and the
        // test body still runs.
        EXPECT_EQ(RegisterAppScenes(KESTRANI_CONTENT_DIR), "");
    }
    ~Scenes() override { SceneLoader::ClearRegistry(); }
};

// A name that is not found reads as inactive too, so a false result alone does not prove that the
// object exists.
bool Active(const char* name) {
    GameObject* go = FindObjectByName(name, true);
    return go && go->activeSelf();
}
}  // namespace

TEST_F(Scenes, BootOpensMainWithItsServices) {
    ASSERT_TRUE(SceneLoader::LoadSceneNow("Boot"));
    RunFrames(1);
    EXPECT_EQ(SceneLoader::GetActiveScene().name, "Main");
    EXPECT_EQ(FindObjectByName("Bootstrap"), nullptr);
    // Asked before Instance() is called, so that the call itself cannot be what makes this true.
    ASSERT_TRUE(Vexo::Data::AppConfigManager::IsInstantiated());
    auto* config = Vexo::Data::AppConfigManager::Instance();
    EXPECT_EQ(config->gameObject()->name(), "AppConfigManager");
    EXPECT_FALSE(config->Config().serverBaseUrl.empty());
    EXPECT_FALSE(config->Config().cacheSubfolder.empty());
}

TEST_F(Scenes, SplashShowsScreensOnSchedule) {
    ASSERT_TRUE(SceneLoader::LoadSceneNow("Splash"));
    auto* splash = FindObjectOfType<SplashSceneController>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsSceneActive());
    EXPECT_TRUE(Active("Screen0"));
    EXPECT_FALSE(Active("Screen1"));
    // At this step 2.95 s is 59 frames and the 60th lands on 3 s, so each pair of checks pins a
    // screen change to a single frame.
    const double dt = 0.05;
    RunFor(2.95, dt);
    EXPECT_FALSE(Active("Screen1"));
    EXPECT_EQ(splash->CrossfadeEffect->triggerHistory().size(), 1u);  // the fade began at 2 s
    RunFor(0.05, dt);
    EXPECT_TRUE(Active("Screen1"));  // 3 s after waking
    EXPECT_FALSE(Active("Screen0"));
    RunFor(2.95, dt);
    EXPECT_FALSE(Active("Screen2"));
    RunFor(0.05, dt);
    EXPECT_TRUE(Active("Screen2"));  // 6 s
    // Each shown screen logs the index of the one before it, as a line of its own.
    std::vector<std::string> indices;
    for (const LogLine& line : log.lines())
        if (line.text == "0" || line.text == "1") indices.push_back(line.text);
    EXPECT_EQ(indices, (std::vector<std::string>{"0", "1"}));
    RunFor(5);
    EXPECT_EQ(splash->CrossfadeEffect->triggerHistory().size(), 2u);  // the routine has ended
}

TEST_F(Scenes, SplashGoesToMainAndSettingsPopUpToggles) {
    ASSERT_TRUE(SceneLoader::LoadSceneNow("Splash"));
    auto* splash = FindObjectOfType<SplashSceneController>();
    splash->OnOpenSettings();
    EXPECT_TRUE(Active("SettingPopUp"));
    splash->OnCloseSettings();
    EXPECT_FALSE(Active("SettingPopUp"));
    splash->OnClickGoToMenu();
    RunFrames(1);
    EXPECT_EQ(SceneLoader::GetActiveScene().name, "Main");
}

TEST_F(Scenes, SkipRaisesAtOnceAndAgainAfterTheFrame) {
    ASSERT_TRUE(SceneLoader::LoadSceneNow("Splash"));
    auto* splash = FindObjectOfType<SplashSceneController>();
    std::vector<std::pair<SceneType, SceneType>> skips;
    splash->OnSceneSkipped += [&](SceneType a, SceneType b) { skips.push_back({a, b}); };
    splash->SkipToScene(SceneType::Menu);
    // The first raise happens inside the call, before any frame has run.
    EXPECT_EQ(skips.size(), 1u);
    RunFrames(1);
    ASSERT_EQ(skips.size(), 2u);
    EXPECT_EQ(skips[1], std::make_pair(SceneType::Splash, SceneType::Menu));
    EXPECT_TRUE(log.Contains("Skipping section Splash until section Menu."));
}

TEST_F(Scenes, NumberedScenesStepByBuildIndex) {
    ASSERT_TRUE(SceneLoader::LoadSceneNow("Introduction"));
    RunFrames(1);
    auto* p = FindObjectOfType<SceneControllerP01>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SceneID, 1);
    p->LoadNextScene();
    // The scene change waits for the transition: not yet at 2.9 s, done by 3.1 s.
    RunFor(2.9);
    EXPECT_EQ(SceneLoader::GetActiveScene().name, "Introduction");
    EXPECT_EQ(p->transition->triggerHistory().size(), 1u);
    RunFor(0.2);
    EXPECT_EQ(SceneLoader::GetActiveScene().name, "Education");
    // Looked up afresh because p belonged to the scene just left. Going back needs only one frame,
    // with no wait for a transition.
    FindObjectOfType<SceneControllerP01>()->LoadPrevScene();
    RunFrames(1);
    EXPECT_EQ(SceneLoader::GetActiveScene().name, "Introduction");
    FindObjectOfType<SceneControllerP01>()->loadMenu();
    RunFrames(1);
    EXPECT_EQ(SceneLoader::GetActiveScene().buildIndex, 3);
}

// The assembled app's types place glTF models from scene data and run their animators.
TEST_F(Scenes, ModelFixturePlaysThroughTheAppsTypes) {
    // Adds one more scene under a name of its own; the fixture's destructor removes it with the
    // rest.
    SceneLoader::RegisterFile(
        "ModelFixture",
        (std::filesystem::path(KESTRANI_CONTENT_DIR) / "scenes/ModelFixture.json").string());
    ASSERT_TRUE(SceneLoader::LoadSceneNow("ModelFixture"));
    RunFrames(2);
    GameObject* figure = FindObjectByName("Figure");
    ASSERT_NE(figure, nullptr);
    auto* animator = figure->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
    // The state's name alone would also fit an animator that stands still; a time above zero shows
    // that the frames advance it.
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}
