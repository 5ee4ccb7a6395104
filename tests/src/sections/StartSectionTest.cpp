/*
 * Runs the start screen on simulated frames and checks when it accepts taps, how its opening
 * animation proceeds and which pages its links open. The fixture builds the section and its view
 * by hand, hands the controller to a UXManager and enters the start section. From that moment the
 * tests measure time in seconds: RunTo advances the frames, then buttons are invoked directly and
 * the state is read. The moment the menu is entered, the sounds played and the opened addresses
 * are recorded through hooks that the fixture installs and takes back.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/anim/Animator.h"
#include "platform/os/OS.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "src/app/SoundHooks.h"
#include "src/app/UXManager.h"
#include "src/app/WebPages.h"
#include "src/sections/StartSectionController.h"
#include "tests/support/EngineFixture.h"

using Vexo::SectionType;
using Vexo::UI::StartSectionButtonEvents;
using Vexo::UI::StartSectionController;
using Vexo::UI::StartSectionUI;

namespace {
// Everything is wired before the manager enters the section, because the controller works on the
// view and its buttons from then on. The destructor undoes whatever reaches outside the fixture.
class StartScreen : public EngineFixture {
protected:
    StartScreen() {
        GameObject* section = GameObject::Create("Start");
        GameObject* view = GameObject::Create("StartSectionUI");
        view->transform()->SetParent(section->transform());
        ui = view->AddComponent<StartSectionUI>();
        auto child = [&](const char* name) {
            GameObject* go = GameObject::Create(name);
            go->transform()->SetParent(view->transform());
            return go;
        };
        auto group = [&](const char* name, float alpha) {
            auto* g = child(name)->AddComponent<CanvasGroup>();
            g->alpha = alpha;
            return g;
        };
        // These alphas are the state before the entry animation: header, title, footer and English
        // text invisible, the script text fully visible.
        ui->header = group("Header", 0);
        ui->kestraniTitle = group("KestraniTitle", 0);
        ui->footer = group("Footer", 0);
        ui->arabishText = group("ArabishText", 1);
        ui->englishText = child("EnglishText")->AddComponent<Text>();
        ui->englishText->color.w = 0;
        ui->glitchAnim = child("GlitchAnim")->AddComponent<Animator>();
        ui->completeSectionButton = child("completeSectionButton")->AddComponent<Button>();
        ui->privacyButton = child("privacyButton")->AddComponent<Button>();
        ui->termsAndConditionsButton = child("termsAndConditionsButton")->AddComponent<Button>();
        controller = section->AddComponent<StartSectionController>();
        controller->startSectionUI = ui;
        // Switched off so that the section does not start during the frame run below, before the
        // test enters it.
        section->SetActive(false);

        auto* pages = GameObject::Create("WebPages")->AddComponent<Vexo::Data::WebPages>();
        pages->privacyPolicyUrl = "https://pages.test/privacy";
        pages->termsAndConditionsUrl = "https://pages.test/terms";
        OS::ClearOpenedUrls();
        // The replacement opener reports success without launching a browser. The earlier one is
        // kept so that the destructor can put it back.
        previousOpener = OS::SetUrlOpener([](const std::string&) { return true; });
        Vexo::SoundHooks::playPrimaryButtonSfx = [this] { ++sounds; };

        ux = GameObject::Create("UXManager")->AddComponent<Vexo::UXManager>();
        ux->sectionControllers.emplace_back(controller);
        // Stays empty unless the menu is entered, so a test can tell "never left" from "left at a
        // given time".
        changed = ux->SectionChanged.Add([this](SectionType s) {
            if (s == SectionType::Menu) menuAt = Time::timeAsDouble() - startedAt;
        });
        RunFrames(1, dt);  // enters Loading, which has no controller here
        ux->GoToSection(SectionType::Start);
        // Zero point for RunTo and menuAt. It is read after the switch to Start, so the loading
        // frame does not count.
        startedAt = Time::timeAsDouble();
    }
    ~StartScreen() override {
        // The subscription and the sound hook capture this fixture, so they must be gone before it
        // is destroyed.
        if (ux) ux->SectionChanged -= changed;
        Vexo::SoundHooks::playPrimaryButtonSfx = nullptr;
        OS::SetUrlOpener(previousOpener);
        OS::ClearOpenedUrls();
    }

    // Runs to `t` seconds after the section started.
    void RunTo(double t) { RunFor(startedAt + t - Time::timeAsDouble(), dt); }

    // One frame is 10 ms. RunTo runs only the time still left, so its targets must not go
    // backwards: after RunTo(0.8), RunTo(1.2) runs 0.4 seconds.
    static constexpr double dt = 0.01;
    StartSectionUI* ui = nullptr;
    StartSectionController* controller = nullptr;
    Vexo::UXManager* ux = nullptr;
    OS::UrlOpener previousOpener;
    Delegate<SectionType> changed;
    double startedAt = 0;
    std::optional<double> menuAt;
    int sounds = 0;
};

// Taps are listed in ascending order because they are replayed with RunTo, and the list must not
// be empty because its last entry sets the end of the run.
struct TapCase {
    const char* name;
    std::vector<double> taps;      // seconds after the start
    std::optional<double> menuAt;  // when the menu is entered
};

class ContinueTaps : public StartScreen, public ::testing::WithParamInterface<TapCase> {};
}  // namespace

// Replays the taps at their times, then compares the moment of leaving, the number of sounds and
// the final state with the table row.
TEST_P(ContinueTaps, WorkOnlyOutsideTheAnimations) {
    const TapCase& c = GetParam();
    for (double t : c.taps) {
        RunTo(t);
        ui->completeSectionButton->onClick.Invoke();
    }
    // One second is longer than the 0.75 seconds from an accepted tap to the menu, so a started
    // exit is over by now.
    RunTo(c.taps.back() + 1.0);
    EXPECT_EQ(menuAt.has_value(), c.menuAt.has_value());
    if (c.menuAt && menuAt) {
        // The tolerance is one and a half frames, since a change can only be seen on a frame
        // boundary.
        EXPECT_NEAR(*menuAt, *c.menuAt, 0.015);
    }
    // An ignored tap makes no sound, so two taps with one accepted still give a count of 1.
    EXPECT_EQ(sounds, c.menuAt ? 1 : 0);
    if (!c.menuAt) {
        EXPECT_TRUE(controller->IsSectionActive());
        return;
    }
    // Only the start controller was registered, so this message shows that the manager really
    // moved on to the menu.
    EXPECT_TRUE(log.Contains("Section Menu has no Controller."));
    EXPECT_FALSE(controller->gameObject()->activeSelf());
    for (CanvasGroup* g : {ui->header.get(), ui->kestraniTitle.get(), ui->footer.get()})
        EXPECT_NEAR(g->alpha, 0, 1e-3) << g->gameObject()->name();
    // Continue and privacy lose their listeners; terms keeps its own.
    EXPECT_EQ(ui->completeSectionButton->onClick.listenerCount(), 0);
    EXPECT_EQ(ui->privacyButton->onClick.listenerCount(), 0);
    EXPECT_EQ(ui->termsAndConditionsButton->onClick.listenerCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ContinueTaps,
                         ::testing::Values(TapCase{"DuringTheTitleFade", {0.5}, std::nullopt},
                                           TapCase{"AfterTheTitleFade", {0.8}, 1.55},
                                           TapCase{"SecondTapDuringTheExit", {0.8, 1.2}, 1.55},
                                           TapCase{"EarlyThenLate", {0.6, 1.0}, 1.75},
                                           TapCase{"AfterTheTranslation", {4.5}, 5.25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartScreen, EntryAnimationEndsInTheTranslation) {
    struct Row {
        double at;
        // Expected alphas: 0 or 1 is a settled value, and a negative number means the fade must be
        // under way.
        float header, title, footer, script, english;
    };
    // The header fades first, title and footer follow together, and all three are settled at 1.05.
    // The script text is still there at 2.45 and gone at 2.65; the English text has fully arrived
    // by 4.25.
    const Row rows[] = {{0.2, -1, 0, 0, 1, 0}, {0.55, 1, -1, -1, 1, 0}, {1.05, 1, 1, 1, 1, 0},
                        {2.45, 1, 1, 1, 1, 0}, {2.65, 1, 1, 1, 0, 0},   {4.25, 1, 1, 1, 0, 1}};
    for (const Row& row : rows) {
        RunTo(row.at);
        SCOPED_TRACE(row.at);
        auto near = [](float value, float want) {
            if (want < 0) return value > 0.01f && value < 0.99f;  // mid-fade
            return std::abs(value - want) < 1e-3f;
        };
        EXPECT_TRUE(near(ui->header->alpha, row.header)) << ui->header->alpha;
        EXPECT_TRUE(near(ui->kestraniTitle->alpha, row.title)) << ui->kestraniTitle->alpha;
        EXPECT_TRUE(near(ui->footer->alpha, row.footer)) << ui->footer->alpha;
        EXPECT_TRUE(near(ui->arabishText->alpha, row.script)) << ui->arabishText->alpha;
        EXPECT_TRUE(near(ui->englishText->color.w, row.english)) << ui->englishText->color.w;
        // The glitch trigger must not fire while the script text is visible, and must have fired
        // once its alpha is 0.
        EXPECT_EQ(ui->glitchAnim->triggerHistory().empty(), row.script > 0);
    }
    // Compares the whole history, so a second firing would fail too.
    EXPECT_EQ(ui->glitchAnim->triggerHistory(), std::vector<std::string>{"Trigger"});
}

TEST_F(StartScreen, LinksOpenTheConfiguredPages) {
    ui->privacyButton->onClick.Invoke();
    ui->termsAndConditionsButton->onClick.Invoke();
    // The public method must open the same page as the privacy button, hence the repeated address.
    controller->NavigateToPrivacy();
    EXPECT_EQ(OS::openedUrls(),
              (std::vector<std::string>{"https://pages.test/privacy", "https://pages.test/terms",
                                        "https://pages.test/privacy"}));
    EXPECT_TRUE(controller->IsSectionActive());
}

TEST_F(StartScreen, UnknownButtonEventRegistersNothing) {
    const int before = ui->completeSectionButton->onClick.listenerCount() +
                       ui->privacyButton->onClick.listenerCount() +
                       ui->termsAndConditionsButton->onClick.listenerCount();
    bool called = false;
    // The value 7 matches no handled button. The callback must be neither attached to a button nor
    // run on the spot, which the summed counts and the flag check separately.
    ui->RegisterButtonEvent(static_cast<StartSectionButtonEvents>(7), [&] { called = true; });
    EXPECT_TRUE(log.Contains("Unhandled event:7"));
    EXPECT_EQ(ui->completeSectionButton->onClick.listenerCount() +
                  ui->privacyButton->onClick.listenerCount() +
                  ui->termsAndConditionsButton->onClick.listenerCount(),
              before);
    EXPECT_FALSE(called);
}
