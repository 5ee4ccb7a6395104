// The sections between the menu and the placement: the brand page, the one-time tutorial and
// the camera permission with the phone OS's dialog and settings page.
#include "src/sections/CameraPermissionSectionController.h"
#include "src/sections/EducationSectionController.h"
#include "src/sections/PermissionsManager.h"
#include "src/sections/PermissionsUI.h"
#include "src/sections/TutorialSectionController.h"
#include "src/ui/LocalClock.h"
#include "tests/src/menu/MenuFixture.h"

using namespace menutest;
using Vexo::OS::PermissionsUI;

namespace {

// Shared setup for the section tests. The lookups search the loaded world again on each call
// instead of keeping pointers, so they can be used only after LoadMain has run.
class Onboarding : public MenuFixture {
protected:
    // The clock override is static and outlives the test. Without this reset a date set by one
    // test would decide which text a later test sees.
    ~Onboarding() override { Vexo::Util::LocalClock::now = nullptr; }
    std::string FileText(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The overlay counts as shown only when the UI exists, its prompt is set and the prompt's own
    // object is active. A missing piece reads as "not shown" instead of crashing the test.
    bool Overlay() const {
        auto* ui = FindObjectOfType<PermissionsUI>(true);
        return ui && ui->permissionOverlayPrompt &&
               ui->permissionOverlayPrompt->gameObject()->activeSelf();
    }
    Vexo::Kestrani::CameraPermissionSectionController* permission() const {
        return FindObjectOfType<Vexo::Kestrani::CameraPermissionSectionController>(true);
    }
};

// Noon of the given local day, so the time lies well inside the date: Day(2020, 12, 21) is twelve
// hours past midnight.
std::chrono::local_seconds Day(int y, unsigned m, unsigned d) {
    return std::chrono::local_days{std::chrono::year{y} / m / d} + std::chrono::hours(12);
}

}  // namespace

// The two cases sit on either side of the boundary: 20 December still promises new scenes, 21
// December already says thank you.
TEST_F(Onboarding, TheBrandPageTextFollowsTheCutOffDate) {
    struct Case {
        std::chrono::local_seconds now;
        const char* text;
    };
    const Case cases[] = {
        {Day(2020, 12, 20), "The Kestrani stories go on. Stay tuned: new scenes are on their way!"},
        {Day(2020, 12, 21), "Thank you for exploring the Kestrani stories with us."},
    };
    LoadMain();
    auto* education = FindObjectOfType<Vexo::Kestrani::EducationSectionController>(true);
    for (const Case& c : cases) {
        // The lambda keeps its own copy of the time, so it doesn't depend on the loop variable. It
        // has to be in place before GoTo, because the page is entered with that date.
        Vexo::Util::LocalClock::now = [t = c.now] { return t; };
        GoTo(SectionType::Education);
        const double start = Time::timeAsDouble();
        RunFrames(3);
        EXPECT_EQ(education->educationUI->ostrelDescription->text, c.text);
        // Nothing is tapped here: the brand page has to hand over to the tutorial by itself.
        ASSERT_TRUE(RunUntil([&] { return Current() == SectionType::Tutorial; }, 600));
        // The start time was read before the three frames above, so they count towards the 4.6
        // seconds. Accepted is 4.5 to 4.7.
        EXPECT_NEAR(Time::timeAsDouble() - start, 4.6, 0.1);
        GoTo(SectionType::Menu);
    }
}

// The page differs from visit to visit, so the test counts over 40 visits and asks for at least 9
// of each. With an even chance the average is 20, and falling to 8 or below is very rare.
TEST_F(Onboarding, EachBrandVisitShowsOneOfTheTwoPages) {
    LoadMain();
    auto* ui =
        FindObjectOfType<Vexo::Kestrani::EducationSectionController>(true)->educationUI.get();
    int ostrel = 0, pellix = 0;
    for (int run = 0; run < 40; ++run) {
        GoTo(SectionType::Education);
        RunFor(1);
        // The two alphas must add up to one, which rules out both pages being fully visible
        // together as well as an empty screen.
        EXPECT_NEAR(ui->ostrel->alpha + ui->pellix->alpha, 1.0f, 1e-4f);
        (ui->shownPage() == ui->ostrel.get() ? ostrel : pellix)++;
        GoTo(SectionType::Menu);
    }
    EXPECT_GT(ostrel, 8);
    EXPECT_GT(pellix, 8);
}

// The first half finishes the tutorial by its button, the second comes back with the completed
// record and must pass straight through.
TEST_F(Onboarding, TheTutorialWaitsTheFirstTimeOnlyAndRemembersIt) {
    LoadMain();
    GoTo(SectionType::Tutorial);
    // Two seconds without a tap show that the tutorial doesn't move on by a timer, unlike the
    // brand page.
    RunFor(2);
    EXPECT_EQ(Current(), SectionType::Tutorial);
    auto* tutorial = FindObjectOfType<Vexo::Kestrani::TutorialSectionController>(true);
    tutorial->tutorialUi->tutorialCompleteButton->onClick.Invoke();
    RunFrames(2);
    EXPECT_EQ(Current(), SectionType::CameraPermission);
    EXPECT_TRUE(record().IsTutorialComplete);
    // The record in memory is not enough, since a restart reads the file. The search text has no
    // space after the colon, so it also depends on the compact form in which the file is written.
    EXPECT_NE(FileText(dataDir() / "data.json").find("\"IsTutorialComplete\":true"),
              std::string::npos);

    GoTo(SectionType::Menu);
    // Emptied after the return to the menu, so the list holds just the sections entered by the
    // next GoTo.
    sections.clear();
    GoTo(SectionType::Tutorial);
    // The tutorial is still entered and reported, but it completes at once and the camera
    // permission follows.
    EXPECT_EQ(sections,
              (std::vector<SectionType>{SectionType::Tutorial, SectionType::CameraPermission}));
}

// Leaving by the exit must not count as completing: the record stays false, and the next visit
// waits for the user again.
TEST_F(Onboarding, TheTutorialsExitGoesBackToTheMenuAndOffersItAgain) {
    LoadMain();
    GoTo(SectionType::Tutorial);
    RunFrames(2);
    auto* tutorial = FindObjectOfType<Vexo::Kestrani::TutorialSectionController>(true);
    tutorial->tutorialUi->tutorialExitButton->onClick.Invoke();
    RunFrames(2);
    EXPECT_EQ(Current(), SectionType::Menu);
    EXPECT_FALSE(record().IsTutorialComplete);
    GoTo(SectionType::Tutorial);
    RunFor(1);
    EXPECT_EQ(Current(), SectionType::Tutorial);
}

TEST_F(Onboarding, PermissionAlreadyGrantedCompletesInTheFrameItStarts) {
    // Set before the scene is loaded, so the section finds the permission granted from its first
    // look.
    CameraPermission::SetStatus(PermissionStatus::Granted);
    LoadMain();
    GoTo(SectionType::CameraPermission);
    // Checked directly after GoTo with no frames run in between by the test: a granted permission
    // must not show the connecting message for a while first.
    EXPECT_EQ(Current(), SectionType::Placement);
    EXPECT_TRUE(Vexo::OS::PermissionsManager::Instance()->ShouldHaveCameraPermission());
    EXPECT_FALSE(CameraPermission::DialogShowing());
}

TEST_F(Onboarding, PermissionGrantedInTheSystemDialog) {
    LoadMain();
    GoTo(SectionType::CameraPermission);
    auto* section = permission();
    ASSERT_TRUE(RunUntil([] { return CameraPermission::DialogShowing(); }, 600));
    // This is the world's absolute time, not the time since the section was entered, so time spent
    // in LoadMain or GoTo counts too. About 3.63 to 3.83 seconds is accepted.
    EXPECT_NEAR(Time::timeAsDouble(), 3.7 + 2.0 / 60, 0.1);
    EXPECT_EQ(section->ui->messageText->text, "Connecting to your camera...");
    // The dialog sent the app to the background; that was this section's own doing.
    RunFrames(3);
    EXPECT_TRUE(section->CausedAppPause());
    EXPECT_EQ(Current(), SectionType::CameraPermission);

    CameraPermission::AnswerDialog(true);
    RunFrames(3);
    EXPECT_EQ(section->ui->messageText->text, "Connected!");
    // The flag must drop once the app is back, or a later pause by the user would be taken for the
    // section's own.
    EXPECT_FALSE(section->CausedAppPause());
    // "Connected!" stays up for about three seconds: after 2.9 the section is still current, 0.2
    // later the placement has taken over.
    RunFor(2.9);
    EXPECT_EQ(Current(), SectionType::CameraPermission);
    RunFor(0.2);
    EXPECT_EQ(Current(), SectionType::Placement);
    EXPECT_FALSE(Overlay());
}

TEST_F(Onboarding, PermissionDeniedThenGrantedOnTheSettingsPage) {
    LoadMain();
    GoTo(SectionType::CameraPermission);
    ASSERT_TRUE(RunUntil([] { return CameraPermission::DialogShowing(); }, 600));
    CameraPermission::AnswerDialog(false);
    // The overlay may take a moment to appear after the refusal, while the section's message stays
    // as it was.
    RunFor(1.2);
    EXPECT_TRUE(Overlay());
    EXPECT_EQ(permission()->ui->messageText->text, "Connecting to your camera...");

    // The overlay's button: the system asks no more, so the settings page opens.
    auto* overlay = FindObjectOfType<PermissionsUI>(true);
    overlay->CameraPermissionsCTA();
    overlay->CameraPermissionsCTA();  // pressed twice: one request
    RunFor(1.4);
    EXPECT_FALSE(CameraPermission::DialogShowing());
    ASSERT_TRUE(CameraPermission::SettingsPageOpen());
    // The log line is counted because an open page alone wouldn't show whether the second press
    // had asked again.
    EXPECT_EQ(Count("[OS] Settings page of the app"), 1);
    // With the page open the section must go on waiting, however long the user stays there.
    RunFor(2);
    EXPECT_EQ(Current(), SectionType::CameraPermission);

    // The switch is turned before the page closes, so the permission is already granted when the
    // app comes back.
    CameraPermission::SetSettingsSwitch(true);
    CameraPermission::CloseSettingsPage();
    RunFrames(3);
    EXPECT_FALSE(Overlay());
    EXPECT_EQ(permission()->ui->messageText->text, "Connected!");
    RunFor(3.1);
    EXPECT_EQ(Current(), SectionType::Placement);
}
