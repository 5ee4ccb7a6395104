/*
 * Plays the main scene from launch through the title to the menu with simulated taps, and checks
 * section order and timing, outgoing links, the popup and the frame rate. The fixture registers
 * the scenes, loads "Main" and records section changes with their times; the tests then step
 * frames until a section is reached and compare the record and the scene objects. The URL opener,
 * the opened-URL list and the scene registry outlive a single test, so the fixture sets them up at
 * the start and undoes them at the end.
 */
#include <gtest/gtest.h>

#include "platform/engine/Device.h"
#include "platform/engine/SceneLoader.h"
#include "platform/os/OS.h"
#include "platform/ui/UiTestDriver.h"
#include "src/app/UXManager.h"
#include "src/main/AppTypes.h"
#include "src/storage/ServerConfig.h"
#include "tests/support/EngineFixture.h"

using Vexo::SectionType;
using Vexo::UXManager;

namespace {
// The real main scene, driven the way a finger would.
class MainScene : public EngineFixture {
protected:
    MainScene() {
        RegisterAppTypes();
        EXPECT_EQ(RegisterAppScenes(KESTRANI_CONTENT_DIR), "");
        // The stub reports success without opening anything; the opener it replaces is kept so
        // that the destructor can put it back.
        previousOpener = OS::SetUrlOpener([](const std::string&) { return true; });
        OS::ClearOpenedUrls();
        EXPECT_TRUE(SceneLoader::LoadSceneNow("Main"));
        // The flow enters its first section on its first frame, after this.
        changed = UXManager::Instance()->SectionChanged.Add([this](SectionType s) {
            changes.push_back({s, Time::timeAsDouble()});
        });
    }
    ~MainScene() override {
        // The handler captures this, so it has to be removed before the fixture goes away. With no
        // manager left there is nothing to unsubscribe from.
        if (UXManager::IsInstantiated()) UXManager::Instance()->SectionChanged -= changed;
        OS::SetUrlOpener(previousOpener);
        OS::ClearOpenedUrls();
        SceneLoader::ClearRegistry();
    }

    // The limit counts frames, not seconds: 60 * 12 is twelve seconds at sixty frames a second,
    // about twice what the intro takes.
    bool RunUntilSection(SectionType s, int maxFrames) {
        return RunUntil([&] { return UXManager::Instance()->CurrentSection() == s; }, maxFrames);
    }

    OS::UrlOpener previousOpener;
    Delegate<SectionType> changed;
    std::vector<std::pair<SectionType, double>> changes;
};
}  // namespace

TEST_F(MainScene, IntroThenTitleThenContinueToTheMenu) {
    ASSERT_TRUE(RunUntilSection(SectionType::Start, 60 * 12));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].first, SectionType::Loading);
    EXPECT_LT(changes[0].second, 0.05);
    // 0.1 s before the view shows, a frame or two for the video, then 6.2 s of brand fades.
    EXPECT_NEAR(changes[1].second, 6.35, 0.1);
    EXPECT_FALSE(FindObjectByName("Loading", true)->activeSelf());

    RunFor(0.5);  // still animating: the tap is ignored
    // An empty result says the tap was delivered, not that the button acted on it: 1.5 s later the
    // section is still Start.
    ASSERT_EQ(UiTestDriver::Tap("Start/completeSectionButton"), "");
    RunFor(1.5);
    EXPECT_EQ(UXManager::Instance()->CurrentSection(), SectionType::Start);

    ASSERT_EQ(UiTestDriver::Tap("Start/completeSectionButton"), "");
    ASSERT_TRUE(RunUntilSection(SectionType::Menu, 120));
    ASSERT_NE(UXManager::Instance()->CurrentSectionController(), nullptr);
    EXPECT_EQ(UXManager::Instance()->CurrentSectionController()->GetSectionType(),
              SectionType::Menu);
    EXPECT_FALSE(FindObjectByName("Start", true)->activeSelf());
}

TEST_F(MainScene, TitleLinksOpenThePrivacyAndTermsPages) {
    ASSERT_TRUE(RunUntilSection(SectionType::Start, 60 * 12));
    RunFor(1.2);
    ASSERT_EQ(UiTestDriver::Tap("Start/privacyButton"), "");
    RunFrames(3);
    ASSERT_EQ(UiTestDriver::Tap("Start/termsAndConditionsButton"), "");
    RunFrames(3);
    ASSERT_EQ(OS::openedUrls().size(), 2u);
    EXPECT_NE(OS::openedUrls()[0].find("privacy"), std::string::npos);
    EXPECT_NE(OS::openedUrls()[1].find("terms"), std::string::npos);
    for (const std::string& url : OS::openedUrls()) EXPECT_TRUE(OS::IsWebAddress(url)) << url;
}

TEST_F(MainScene, PopupTemplateShowsAndDismissesOverTheSection) {
    ASSERT_TRUE(RunUntilSection(SectionType::Start, 60 * 12));
    bool dismissed = false;
    UXManager::Instance()->PresentPopup(
        "No connection", [&] { dismissed = true; }, Vexo::PopupController::ColorScheme::Error);
    GameObject* copy = FindObjectByName("PopupTemplate(Clone)");
    ASSERT_NE(copy, nullptr);
    // The popup is a clone placed beside the section under the same parent, so it does not depend
    // on the section's own object.
    EXPECT_EQ(copy->transform()->parent(), FindObjectByName("Start", true)->transform()->parent());
    // No tap closes the popup; it runs out by itself within this time and calls the callback.
    RunFor(3.6);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(FindObjectByName("PopupTemplate(Clone)", true), nullptr);
    // Dismissing destroys the clone and leaves the template for the next popup.
    EXPECT_NE(FindObjectByName("PopupTemplate", true), nullptr);
}

// The services that follow the section flow listen to the scene's own flow: the graphics take
// the AR frame rate as soon as the flow enters placement.
TEST_F(MainScene, TheGraphicsFollowTheScenesSectionFlow) {
    ASSERT_TRUE(RunUntilSection(SectionType::Start, 60 * 12));
    const Vexo::Data::ServerConfig config;
    EXPECT_EQ(Application::targetFrameRate(), config.uiTargetFramerate);
    UXManager::Instance()->GoToSection(SectionType::Placement);
    // No frame runs after GoToSection, so the new rate must be set within the call itself.
    EXPECT_EQ(Application::targetFrameRate(), config.appTargetFramerate);
}
