// The placement and experience sections on the story fixture: the coaching phases and their
// cards, the drag threshold, the exit's double tap, and the experience section's entry,
// replay, tracking loss and close.
#include "src/ar/DragOnARPlane.h"
#include "src/ar/TrackingManager.h"
#include "src/experience/ExperienceSectionController.h"
#include "src/placement/PlacementSectionController.h"
#include "tests/src/experience/StoryFixture.h"

namespace story {
namespace {

template <class T>
T* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<T>();
}

class Placement : public StoryFixture {
protected:
    // The section object is switched off before any component is added, so the whole tree can be
    // wired while it sleeps. Wiring done after StartSection could come too late for code that
    // reads these fields when it wakes.
    Placement() {
        tracking = Make<Vexo::AR::TrackingManager>();
        Make<ARRaycastManager>();  // the puck drags over planes through it
        // The template lies under a holder that is off, so it sleeps without its own active flag
        // being cleared. A copy made outside the holder would therefore start awake.
        GameObject* holder = GameObject::Create("Templates");
        holder->SetActive(false);
        GameObject* marker = GameObject::Create("Puck");
        marker->transform()->SetParent(holder->transform(), false);
        marker->AddComponent<Vexo::AR::DragOnARPlane>();
        marker->AddComponent<BountyPuckAnimationController>();
        GameObject* sectionObject = GameObject::Create("Placement");
        sectionObject->SetActive(false);
        section = sectionObject->AddComponent<PlacementSectionController>();
        section->puckTemplate = marker;
        ui = Child<PlacementSectionUI>(sectionObject, "PlacementSectionUI");
        ui->container = ui->gameObject()->AddComponent<CanvasGroup>();
        ui->instructionsContainer = ui->gameObject()->AddComponent<CanvasGroup>();
        Ref<PlacementInstruction>* cards[] = {
            &ui->pointPhoneInstruction,      &ui->movePhoneInstruction,
            &ui->keepMovingInstruction,      &ui->placeHologramInstruction,
            &ui->findLargerSpaceInstruction, &ui->placeAgainInstruction};
        for (auto* card : cards) {
            *card = Child<PlacementInstruction>(ui->gameObject(), "Card");
            (*card)->container = (*card)->gameObject()->AddComponent<CanvasGroup>();
        }
        for (auto* b : {&ui->confirmPlacementButton, &ui->scanAgainButton, &ui->placeAgainButton,
                        &ui->exitButton})
            *b = Child<Button>(ui->gameObject(), "Button");
        section->placementSectionUI = ui;
        section->OnSectionCompleted += [this](Vexo::SectionType) { ++completions; };
    }
    int Count(const char* state) const {
        return log.Count(std::string("[PlacementSectionUI] ") + state);
    }

    Vexo::AR::TrackingManager* tracking = nullptr;
    PlacementSectionController* section = nullptr;
    PlacementSectionUI* ui = nullptr;
    int completions = 0;
};

// The checks fall 0.05, 0.15, 1.05, 1.25 and 2.35 s after the start. The pointing card must appear
// between the first two and the puck between the third and fourth; puckMovedEnough must be true by
// the last, without any drag.
TEST_F(Placement, SkippingPlacesThePuckAfterTheCardAndConfirmCompletes) {
    section->shouldSkip = true;
    section->StartSection();
    RunFor(0.05);
    EXPECT_EQ(Count("POINT_CAMERA"), 0);
    RunFor(0.1);
    EXPECT_EQ(Count("POINT_CAMERA"), 1);
    EXPECT_EQ(Count("MOVE_PHONE"), 0) << "skipped straight to the coverage wait";
    RunFor(0.9);
    EXPECT_FALSE(section->puck);
    RunFor(0.2);
    ASSERT_TRUE(section->puck);
    EXPECT_EQ(Count("PLACE_HOLOGRAM"), 1);
    EXPECT_EQ(section->puck->transform()->position(), glm::vec3(0))
        << "no plane hit yet: the world origin";
    EXPECT_TRUE(tracking->ShouldBeTracking());
    EXPECT_FALSE(section->puckMovedEnough);
    RunFor(1.1);
    EXPECT_TRUE(section->puckMovedEnough);

    ui->confirmPlacementButton->onClick.Invoke();
    RunFrames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(scenes->Puck()) << "the puck stays for the experience";
    EXPECT_FALSE(section->gameObject()->activeSelf());
}

// The checks fall at 1, 3, 23, 68 and 88 s. The test reports no plane, so the scan goes on
// unanswered: the moving card repeats at first, then the scan-again offer must be there by 68 s.
TEST_F(Placement, LongScanOffersScanAgainOnceAndStopsTheReplays) {
    section->StartSection();
    RunFor(1);
    EXPECT_EQ(Count("POINT_CAMERA"), 1);
    RunFor(2);
    EXPECT_EQ(Count("MOVE_PHONE"), 1) << "after the pointing card has played";
    RunFor(20);
    const int replays = Count("MOVE_PHONE");
    EXPECT_GT(replays, 2) << "replayed every 5 s of idle card time";
    RunFor(45);
    EXPECT_EQ(Count("SCAN_AGAIN"), 1);
    // This count is the baseline for the next 20 s. That span would hold more than one round of
    // the replay, so an equal count afterwards shows that the replays have ended.
    const int atScanAgain = Count("MOVE_PHONE");
    RunFor(20);
    EXPECT_EQ(Count("SCAN_AGAIN"), 1);
    EXPECT_EQ(Count("MOVE_PHONE"), atScanAgain);
    EXPECT_TRUE(ui->scanAgainButton->gameObject()->activeSelf());
}

// Distances are taken from puckStartingPos: 0.5 and 0.99 are too short while exactly 1 passes, so
// the limit lies above 0.99 and no higher than 1. The passing step comes last because all steps
// share one puck and one UI.
TEST_F(Placement, DraggingHidesThePromptsOnlyPastTheThreshold) {
    section->shouldSkip = true;
    section->StartSection();
    RunFor(1.2);
    ASSERT_TRUE(section->puck);
    // Skipping sets puckMovedEnough without a drag, as the first test shows, so it is turned off
    // before the flag is checked against distance.
    section->shouldSkip = false;
    section->puckStartingPos = section->puck->transform()->position();
    struct Step {
        glm::vec3 to;
        bool enough;
    };
    for (const Step s :
         {Step{{0.5f, 0, 0}, false}, Step{{0.99f, 0, 0}, false}, Step{{0, 0, 1}, true}}) {
        section->puck->transform()->SetPosition(s.to);
        // The position is set first because the handler judges the puck by where it stands when
        // DidMove is raised. No frame runs before the checks, so the flag and the cards' alpha
        // must change inside this call.
        section->puck->DidMove.Invoke();
        EXPECT_EQ(section->puckMovedEnough, s.enough) << s.to.x << " " << s.to.z;
        EXPECT_EQ(ui->instructionsContainer->alpha, s.enough ? 0.f : 1.f)
            << "the cards go only past the threshold";
        EXPECT_FALSE(section->autoUpdatePuck) << "a drag ends the following of the screen centre";
    }
}

// The camera stands at the origin looking along +z. A puck at x 40, z 3 is in front but about 86
// degrees off that axis, so out of sight; at x 0.3, z 2 it is about 9 degrees off and visible.
TEST_F(Placement, TheConfirmButtonShowsOnlyWhileThePuckIsOnScreen) {
    section->shouldSkip = true;
    section->StartSection();
    RunFor(1.2);
    ASSERT_TRUE(section->puck);
    section->autoUpdatePuck = false;  // held where each step puts it
    struct Step {
        const char* where;
        glm::vec3 at;
        bool shown;
    };
    for (const Step s :
         {Step{"ahead", {0, 0, 3}, true}, Step{"behind", {0, 0, -3}, false},
          Step{"far aside", {40, 0, 3}, false}, Step{"back in view", {0.3f, 0, 2}, true}}) {
        section->puck->transform()->SetPosition(s.at);
        RunFrames(1);
        EXPECT_EQ(ui->confirmPlacementButton->gameObject()->activeSelf(), s.shown) << s.where;
    }
}

// The taps are 0.05 s apart and the count is read 0.3 s after the second, so an exit raised with a
// short delay is counted too. The section is not started here.
TEST_F(Placement, TwoExitTapsCloseTogetherLeaveOnce) {
    int exits = 0;
    ui->RegisterButtonEvent(PlacementButtonEvents::OnExitButtonClick, [&] { ++exits; });
    ui->exitButton->onClick.Invoke();
    RunFor(0.05);
    ui->exitButton->onClick.Invoke();
    RunFor(0.3);
    EXPECT_EQ(exits, 1);
}

// A count of 2 would mean that the first run's listener outlived CompleteSection, and 0 that the
// second start added none.
TEST_F(Placement, StartingTwiceLeavesOneListenerOnEachButton) {
    section->StartSection();
    section->CompleteSection();
    section->StartSection();
    for (Button* b : {ui->confirmPlacementButton.get(), ui->scanAgainButton.get(),
                      ui->placeAgainButton.get(), ui->exitButton.get()})
        EXPECT_EQ(b->onClick.listenerCount(), 1);
}

class ExperienceSection : public StoryFixture {
protected:
    // Only the section and its UI are wired here. Each test calls BuildScene before StartSection,
    // so the story's flow is already awake when the section begins.
    ExperienceSection() {
        tracking = Make<Vexo::AR::TrackingManager>();
        GameObject* sectionObject = GameObject::Create("Experience");
        sectionObject->SetActive(false);
        section = sectionObject->AddComponent<ExperienceSectionController>();
        ui = Child<ExperienceSectionUI>(sectionObject, "ExperienceSectionUI");
        ui->UIContainer = ui->gameObject()->AddComponent<CanvasGroup>();
        ui->interactionUIContainer = Child<CanvasGroup>(ui->gameObject(), "Strip");
        ui->interactionUIText = ui->interactionUIContainer->gameObject()->AddComponent<Text>();
        ui->replayButton = Child<Button>(ui->gameObject(), "Replay");
        ui->closeSceneButton = Child<Button>(ui->gameObject(), "Close");
        section->experienceSectionUI = ui;
        section->OnSectionCompleted += [this](Vexo::SectionType) { ++completions; };
    }
    Vexo::AR::TrackingManager* tracking = nullptr;
    ExperienceSectionController* section = nullptr;
    ExperienceSectionUI* ui = nullptr;
    int completions = 0;
};

// With no puck to take a position from, the spawn point must be the fixed one. Each tap waits
// until the flow reports that action as enabled, and the limits only stop a stuck story from
// running on.
TEST_F(ExperienceSection, OpensTheSceneWithoutAPuckAtItsFixedPointAndPlaysTheStory) {
    BuildScene();
    section->StartSection();
    RunFor(1.1);
    EXPECT_EQ(section->spawnPos, glm::vec3(0, -1, 2));
    ASSERT_TRUE(RunUntil([&] { return flow->CurrentActionEnabled() == 1; }, 400))
        << "after the reveal";

    Tap(action1);
    ASSERT_TRUE(RunUntil(
        [&] {
            return ui->interactionUIText->text == "Well done! The next part of the story is ready.";
        },
        60));
    EXPECT_GT(ui->interactionUIContainer->alpha, 0);
    ASSERT_TRUE(RunUntil([&] { return flow->CurrentActionEnabled() == 2; }, 200));
    Tap(action2);
    ASSERT_TRUE(RunUntil([&] { return ui->replayButton->gameObject()->activeSelf(); }, 400))
        << "the ending shows replay";

    ui->replayButton->onClick.Invoke();
    EXPECT_FALSE(ui->replayButton->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ui->interactionUIContainer->alpha, 0);
    ASSERT_TRUE(RunUntil([&] { return flow->CurrentActionEnabled() == 1; }, 400))
        << "replayed from the first action";
    EXPECT_TRUE(Record().isComplete);
}

TEST_F(ExperienceSection, TrackingLossHidesAndItsReturnRestartsWithoutTouchingProgress) {
    BuildScene();
    section->StartSection();
    ASSERT_TRUE(RunUntil([&] { return flow->CurrentActionEnabled() == 1; }, 400));
    Tap(action1);
    ASSERT_TRUE(RunUntil([&] { return flow->CurrentActionEnabled() == 2; }, 200));
    // The loss comes while action 2 is enabled, so finding action 1 enabled afterwards proves a
    // restart and not a flow left where it stood. Action1's stored completion has to outlive that
    // restart.
    tracking->TrackingUpdated.Invoke(Vexo::AR::TrackingState::NotTracking);
    EXPECT_FLOAT_EQ(ui->UIContainer->alpha, 0);
    EXPECT_FALSE(ui->UIContainer->interactable);
    tracking->TrackingUpdated.Invoke(Vexo::AR::TrackingState::Tracking);
    EXPECT_FLOAT_EQ(ui->UIContainer->alpha, 1);
    EXPECT_EQ(flow->CurrentActionEnabled(), 1) << "back at the first action";
    EXPECT_TRUE(Completed("Action1"));
}

// The first text comes at 0 s and the second at 3 s. At 7.9 s the strip must still be full, since
// its 5 s now run from 3 to 8, and at 9.1 s it must be gone. A timer left over from the first text
// would start the fade at 5 s.
TEST_F(ExperienceSection, MessagesRestartTheStripsFadeAndCloseCompletesTheSection) {
    BuildScene();
    section->StartSection();
    RunFrames(1);
    scenes->onAction.Invoke("first", {}, Record());
    RunFor(3);
    scenes->onMessage.Invoke("second", true);
    RunFor(4.9);
    EXPECT_EQ(ui->interactionUIText->text, "second");
    EXPECT_FLOAT_EQ(ui->interactionUIContainer->alpha, 1)
        << "fades out 5 s after the second message";
    RunFor(1.2);
    EXPECT_FLOAT_EQ(ui->interactionUIContainer->alpha, 0);

    ui->closeSceneButton->onClick.Invoke();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(section->isSceneComplete);
    EXPECT_FALSE(section->gameObject()->activeSelf());
}

// The completion is not cut short by the secrets found right after it; the latest of them
// follows, and the strip clears once that has had its time. The completion's text and its
// event may come in either order.
TEST_F(ExperienceSection, TheCompletionKeepsTheStripAndTheLatestMessageFollows) {
    for (const bool textFirst : {true, false}) {
        SCOPED_TRACE(textFirst ? "text first" : "event first");
        BuildScene();
        section->StartSection();
        RunFrames(1);
        if (!textFirst) flow->OnActionCompleted.Invoke("experience.complete", true);
        scenes->onAction.Invoke("The story is complete!", {}, Record());
        if (textFirst) flow->OnActionCompleted.Invoke("experience.complete", true);
        // Counted from the completion, the secrets arrive at 1 and 1.5 s. At 4.9 s the completion
        // must still show, at 6.1 s the second secret has taken its place with the first passed
        // over, and at 12.2 s the strip is empty.
        RunFor(1);
        scenes->onAction.Invoke("Secret found! 1 of 3", {}, Record());
        RunFor(0.5);
        scenes->onAction.Invoke("Secret found! 2 of 3", {}, Record());
        RunFor(3.4);
        EXPECT_EQ(ui->interactionUIText->text, "The story is complete!");
        EXPECT_FLOAT_EQ(ui->interactionUIContainer->alpha, 1);
        RunFor(1.2);
        EXPECT_EQ(ui->interactionUIText->text, "Secret found! 2 of 3");
        RunFor(6.1);
        EXPECT_FLOAT_EQ(ui->interactionUIContainer->alpha, 0) << "the strip clears";
        scenes->onAction.Invoke("Well done! The next part of the story is ready.", {}, Record());
        EXPECT_EQ(ui->interactionUIText->text, "Well done! The next part of the story is ready.")
            << "no hold left behind";
        // The section ends before its scene is destroyed. Without DropScene the next pass would
        // add its objects to the old root, which is already awake, and they would start before
        // being wired.
        section->CompleteSection();
        DropScene();
    }
}

}  // namespace
}  // namespace story
