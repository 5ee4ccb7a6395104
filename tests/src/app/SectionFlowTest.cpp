/*
 * Pins down the section state machine: the fixed successor table, completing, jumping, skipping,
 * app pause and resume, the editor's test jump and the debug button. Probe sections write each
 * call into one journal, so a test compares not only what happened but in which order. The changes
 * list holds the sections the manager announced, and the session list holds tracking and AR reset
 * events. EnterSection clears the journal, the changes and the log, so what follows belongs to the
 * step under test.
 */
#include <gtest/gtest.h>

#include "platform/engine/Device.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Input.h"
#include "tests/src/app/FlowFixture.h"

using Vexo::SectionType;
using Vexo::UXManager;

namespace {
// CameraPermission stands before Tutorial here, while the flow visits Tutorial first; loops over
// this list therefore do not follow the successor table.
constexpr SectionType kAll[] = {SectionType::Loading,
                                SectionType::Start,
                                SectionType::Menu,
                                SectionType::Education,
                                SectionType::CameraPermission,
                                SectionType::Tutorial,
                                SectionType::Placement,
                                SectionType::Experience};
}  // namespace

TEST(SectionTypeTest, NamesFollowTheEnumeration) {
    EXPECT_EQ(Vexo::ToString(SectionType::CameraPermission), "CameraPermission");
    EXPECT_EQ(Vexo::ToString(SectionType::Experience), "Experience");
    // A value without a name falls back to its number, which is also how 42 appears in the warning
    // tested below.
    EXPECT_EQ(Vexo::ToString(static_cast<SectionType>(9)), "9");
    EXPECT_EQ(Vexo::SectionTypeName(static_cast<SectionType>(-1)), "");
}

TEST(NextSectionTest, FixedTable) {
    // This test has no engine fixture and brings its own log capture. The known sections must log
    // nothing, and an unknown one must warn once and fall back to Loading.
    LogCapture log;
    const std::pair<SectionType, SectionType> table[] = {
        {SectionType::Loading, SectionType::Start},
        {SectionType::Start, SectionType::Menu},
        {SectionType::Menu, SectionType::Education},
        {SectionType::Education, SectionType::Tutorial},
        {SectionType::Tutorial, SectionType::CameraPermission},
        {SectionType::CameraPermission, SectionType::Placement},
        {SectionType::Placement, SectionType::Experience},
        {SectionType::Experience, SectionType::Menu},
    };
    for (auto [from, next] : table)
        EXPECT_EQ(UXManager::NextSection(from), next) << Vexo::ToString(from);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(UXManager::NextSection(static_cast<SectionType>(42)), SectionType::Loading);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].type, LogType::Warning);
    EXPECT_EQ(log.lines()[0].text, "Section 42 has no Next Section.");
}

using SectionFlow = FlowFixture;

TEST_F(SectionFlow, FirstFrameKeepsTheScreenAwakeAndEntersLoading) {
    // Read before the first frame, to show that it is this frame which changes the sleep setting
    // and not the creation of the manager.
    EXPECT_NE(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    RunFrames(1);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(journal, Strings{"start:Loading"});
    EXPECT_EQ(changes, std::vector{SectionType::Loading});
    EXPECT_EQ(ux->CurrentSectionController(), Probe(SectionType::Loading));
    EXPECT_TRUE(Probe(SectionType::Loading)->IsSectionActive());
}

TEST_F(SectionFlow, CompletingASectionStartsItsSuccessorInsideTheCall) {
    for (SectionType from : kAll) {
        SCOPED_TRACE(Vexo::ToString(from));
        // Going to the section that is already current is skipped, so a detour makes sure that the
        // one under test is really started: Menu goes by way of Start, the others by way of Menu.
        ux->GoToSection(from == SectionType::Menu ? SectionType::Start : SectionType::Menu);
        ux->GoToSection(from);
        journal.clear();
        SectionType next = UXManager::NextSection(from);
        Probe(from)->CompleteSection();
        EXPECT_EQ(journal,
                  (Strings{"complete:" + Vexo::ToString(from), "start:" + Vexo::ToString(next),
                           "completed:" + Vexo::ToString(from)}));
        EXPECT_EQ(ux->CurrentSection(), next);
        EXPECT_FALSE(Probe(from)->IsSectionActive());
    }
}

// The manager must let go of the old section before completing it. If it were still listening,
// completing Placement would start Experience, as the table says, before Menu.
TEST_F(SectionFlow, JumpForceCompletesWithoutFollowingTheTable) {
    EnterSection(SectionType::Placement);
    ux->JumpToSection(SectionType::Menu);
    EXPECT_EQ(changes, std::vector{SectionType::Menu});
    EXPECT_EQ(journal, (Strings{"complete:Placement", "completed:Placement", "start:Menu"}));
    EXPECT_EQ(ux->CurrentSection(), SectionType::Menu);
    // The manager no longer listens to the section it left.
    journal.clear();
    Probe(SectionType::Placement)->CompleteSection();
    EXPECT_EQ(journal, (Strings{"complete:Placement", "completed:Placement"}));
    EXPECT_EQ(ux->CurrentSection(), SectionType::Menu);
}

TEST_F(SectionFlow, GoingToTheCurrentSectionOnlyWarns) {
    EnterSection(SectionType::Menu);
    ux->GoToSection(SectionType::Menu);
    EXPECT_TRUE(HasWarning("UXManager is already at section: Menu, skipping."));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(Probe(SectionType::Menu)->IsSectionActive());
}

// A missing controller does not stop the flow: the manager warns, still announces Menu and makes
// it current, and holds no running section.
TEST_F(SectionFlow, SectionWithoutControllerStillChangesTheSection) {
    RemoveController(SectionType::Menu);
    EnterSection(SectionType::Start);
    Probe(SectionType::Start)->CompleteSection();
    EXPECT_TRUE(HasWarning("Section Menu has no Controller."));
    EXPECT_EQ(changes, std::vector{SectionType::Menu});
    EXPECT_EQ(ux->CurrentSection(), SectionType::Menu);
    EXPECT_EQ(ux->CurrentSectionController(), nullptr);
    // Nothing runs until the next change, which has nothing to complete.
    journal.clear();
    ux->GoToSection(SectionType::Education);
    EXPECT_EQ(journal, Strings{"start:Education"});
}

// The expected result of pausing in one section. Menu has its own flag because the manager asks
// for the menu there too, and the request ends in the warning for a section that is already
// current.
struct PauseCase {
    SectionType section;
    bool toMenu;
    bool warnsAlreadyAtMenu;
};

class PauseBySection : public FlowFixture, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseBySection, OnlyScenesInProgressReturnToTheMenu) {
    const PauseCase c = GetParam();
    EnterSection(c.section);
    // The pause is only queued here and reaches the manager in the frame that follows.
    engine->QueuePause(true);
    RunFrames(1);
    const std::string name = Vexo::ToString(c.section);
    if (c.toMenu) {
        EXPECT_EQ(journal, (Strings{"complete:" + name, "completed:" + name, "start:Menu"}));
        EXPECT_EQ(ux->CurrentSection(), SectionType::Menu);
    } else {
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(ux->CurrentSection(), c.section);
    }
    EXPECT_EQ(HasWarning("UXManager is already at section: Menu, skipping."), c.warnsAlreadyAtMenu);
    EXPECT_TRUE(session.empty());  // the pause itself leaves tracking alone
}

// The last argument names each case after its section; the test framework needs these names to be
// unique, so a section can have just one row.
INSTANTIATE_TEST_SUITE_P(Table, PauseBySection,
                         ::testing::Values(PauseCase{SectionType::Loading, false, false},
                                           PauseCase{SectionType::Start, false, false},
                                           PauseCase{SectionType::Education, false, false},
                                           PauseCase{SectionType::Menu, false, true},
                                           PauseCase{SectionType::CameraPermission, true, false},
                                           PauseCase{SectionType::Tutorial, true, false},
                                           PauseCase{SectionType::Placement, true, false},
                                           PauseCase{SectionType::Experience, true, false}),
                         [](const auto& info) { return Vexo::ToString(info.param.section); });

// A resume without a pause before it is enough. Tracking is turned off before the session is
// reset, in each section, and no section is restarted or left.
TEST_F(SectionFlow, EveryResumeStopsTrackingAndResetsTheSession) {
    RunFrames(1);
    for (SectionType section : kAll) {
        SCOPED_TRACE(Vexo::ToString(section));
        // Loading is already current after the first frame, and going there again would only warn.
        if (ux->CurrentSection() != section) ux->GoToSection(section);
        session.clear();
        journal.clear();
        engine->QueuePause(false);
        RunFrames(1);
        EXPECT_EQ(session, (Strings{"tracking:off", "session:off"}));
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(ux->CurrentSection(), section);
    }
}

// A section can cause a pause itself. While it says so, the manager ignores both the pause and the
// resume, so neither the flow nor the tracking changes.
TEST_F(SectionFlow, PauseCausedByTheSectionLeavesTheFlowAlone) {
    EnterSection(SectionType::Experience);
    Probe(SectionType::Experience)->causedPause = true;
    engine->QueuePause(true);
    RunFrames(1);
    engine->QueuePause(false);
    RunFrames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(session.empty());
    EXPECT_EQ(ux->CurrentSection(), SectionType::Experience);

    // The same pause with the flag off returns to Menu, which shows that the flag alone held the
    // flow back.
    Probe(SectionType::Experience)->causedPause = false;
    engine->QueuePause(true);
    RunFrames(1);
    EXPECT_EQ(ux->CurrentSection(), SectionType::Menu);
}

TEST_F(SectionFlow, EditorJumpSkipsEachSectionOnTheWayAndStartsOnlyTheTarget) {
    // These switches must be set before the first frame, because that is when the manager chooses
    // where to begin.
    engine->facts().isEditor = true;
    ux->jumpToTestSection = true;
    ux->testSection = SectionType::Placement;
    RunFrames(1);
    // The skips follow the successor table from Loading up to the target. Six sections are passed
    // without being started, and one change is announced, for Placement.
    EXPECT_EQ(journal,
              (Strings{"skip:Loading>Placement", "skip:Start>Placement", "skip:Menu>Placement",
                       "skip:Education>Placement", "skip:Tutorial>Placement",
                       "skip:CameraPermission>Placement", "start:Placement"}));
    EXPECT_TRUE(log.Contains("Successfully skipped to section: Placement"));
    EXPECT_EQ(changes, std::vector{SectionType::Placement});
    EXPECT_EQ(ux->CurrentSectionController(), Probe(SectionType::Placement));
    // The passed-over sections are no longer listened to.
    journal.clear();
    Probe(SectionType::Tutorial)->SkipToSection(SectionType::Experience);
    EXPECT_EQ(journal, Strings{"skip:Tutorial>Experience"});
}

// One way of failing the editor jump. Each row of the table breaks a single condition and keeps
// the other two: running in the editor, the switch being on, and a target other than Loading.
struct JumpSwitches {
    const char* name;
    bool editor;
    bool jump;
    SectionType target;
};

class EditorJumpSwitches : public FlowFixture,
                           public ::testing::WithParamInterface<JumpSwitches> {};

TEST_P(EditorJumpSwitches, WithoutAllThreeTheFlowStartsAtLoading) {
    engine->facts().isEditor = GetParam().editor;
    ux->jumpToTestSection = GetParam().jump;
    ux->testSection = GetParam().target;
    RunFrames(1);
    EXPECT_EQ(journal, Strings{"start:Loading"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditorJumpSwitches,
    ::testing::Values(JumpSwitches{"OnAPhone", false, true, SectionType::Placement},
                      JumpSwitches{"SwitchOff", true, false, SectionType::Placement},
                      JumpSwitches{"TargetLoading", true, true, SectionType::Loading}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionFlow, DebugButtonCompletesTheShownSection) {
    EnterSection(SectionType::Start);
    // Leaves Start's as the one active section object while the buttons are counted. Menu is still
    // started at the end, although its object was switched off here.
    for (auto& c : ux->sectionControllers)
        if (c.get() != Probe(SectionType::Start)) c->gameObject()->SetActive(false);
    const float height = static_cast<float>(Screen::height());
    // The button's rectangle is measured from the top of the screen, the pointer from the bottom.
    // Its centre is 160 across and 275 down, so on a screen 1000 high the pointer goes to y 725.
    const glm::vec2 centre{10 + 150, height - (200 + 75)};
    // Press and release fall in separate frames, so that each is seen as a change of its own.
    auto click = [&] {
        InputSystem::InjectMouseButton(0, true, centre);
        RunFrames(1);
        InputSystem::InjectMouseButton(0, false, centre);
        RunFrames(2);
    };

    // The same click without debugging shows that nothing else at this place completes the
    // section.
    click();
    EXPECT_TRUE(journal.empty());  // not debugging: no button

    ux->isDebugging = true;
    // The button list is filled while a frame runs, so one has to pass after debugging is switched
    // on.
    RunFrames(1);
    ASSERT_EQ(GUI::buttons().size(), 1u);
    EXPECT_EQ(GUI::buttons()[0].label, "Complete\nSection");
    EXPECT_EQ(GUI::buttons()[0].guiRect, (Rect{10, 200, 300, 150}));
    EXPECT_EQ(GUI::buttons()[0].style.fontSize, 64);
    click();
    EXPECT_EQ(journal, (Strings{"complete:Start", "start:Menu", "completed:Start"}));
}
