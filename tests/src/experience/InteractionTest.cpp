// Interactions: taps on the own collider only and within reach, walking up through the AR
// camera's body, both hint stages with the multiplier, and autoplay in real time.
#include "platform/engine/Time.h"
#include "tests/src/experience/StoryFixture.h"

namespace story {
namespace {

// Builds on the story scene with a two-stage hint on the first action: the dot is the main
// indicator and the arrow the alternative. Tests without hints call BuildScene directly, and then
// both pointers stay null.
class Interactions : public StoryFixture {
protected:
    // One enabled tap action with both indicators.
    void BuildWithIndicators(float multiplier, bool hints = true, bool autoPlay = false) {
        // The settings are written before the scene is built, so the flow finds them in place when
        // it wakes.
        auto& settings = Storage()->ExperienceData().settingsData;
        settings.hints = hints;
        settings.autoPlay = autoPlay;
        // The callback runs while the scene is being put together, before its components wake, so
        // they wake with these indicators and flags already set.
        BuildScene([&] {
            flow->TimeToShowIndicatorsMultiplier = multiplier;
            dot = action1->gameObject()->AddComponent<DotIndicatorController>();
            arrow = action1->gameObject()->AddComponent<ArrowIndicatorController>();
            action1->MainIndicatorController = dot;
            action1->AlternativeIndicatorController = arrow;
            action1->ShowMainIndicatorUIMessage = true;
            action1->ShowAlternativeIndicatorUIMessage = true;
            // With Both, the second stage lets the action be reached by walking as well as by
            // tapping. Until then currentType stays Tap.
            action1->AlternativeType = InteractionType::Both;
        });
    }
    DotIndicatorController* dot = nullptr;
    ArrowIndicatorController* arrow = nullptr;
};

TEST_F(Interactions, ATapFiresOnlyItsOwnColliderAndOnlyWithinReach) {
    BuildScene();
    // The start enables the first action alone, which is why the tap on the second one must change
    // nothing.
    flow->SceneStart();
    Tap(action2);     // not enabled
    Tap(secrets[0]);  // another object's collider
    EXPECT_EQ(figure->CurrentState(), AnimationStates::Reset);

    // Beyond 100 units the same tap misses.
    action1->transform()->SetPosition({0, 0, 101});
    // Frames run after each move so that the tap meets the collider at its new place.
    RunFrames(2);
    Tap(action1);
    EXPECT_EQ(figure->CurrentState(), AnimationStates::Reset);
    // A miss must not use the action up. The tap from 99 units below relies on it, as nothing
    // enables the action again in between.
    EXPECT_TRUE(action1->Enabled);

    action1->transform()->SetPosition({0, 0, 99});
    RunFrames(2);
    Tap(action1);
    EXPECT_EQ(figure->CurrentState(), AnimationStates::Action1);
}

// One row of the walk in and out. In the first row entering fires Action1 and disables the action,
// so leaving fires nothing and it stays disabled. In the third row it is disabled on leaving no
// more, so the exit event fires and the action ends enabled.
struct ProximityCase {
    const char* name;
    bool disableOnInteract;
    bool resetOnExit;
    int enterFires;  // requests after walking in
    int exitFires;   // after walking out again
    bool enabledAfter;
};

TEST_F(Interactions, WalkingUpFiresThroughTheCameraBody) {
    const ProximityCase cases[] = {
        {"disabled on interact", true, false, 1, 0, false},
        {"stays enabled", false, false, 1, 1, true},
        {"re-enabled on exit", false, true, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildScene([&] {
            action1->Type = InteractionType::Proximity;
            action1->DisabeOnInteract = c.disableOnInteract;
            action1->ResetOnExit = c.resetOnExit;
            // With the tap event emptied, the Action1 state seen after walking in cannot have come
            // from a tap.
            action1->OnTapEvent.calls.clear();
            // The argument 0 asks for the Start state. That differs from both Reset and Action1,
            // so the exit event can be told apart from the entry.
            action1->OnTriggerExitEvent.calls.push_back({figure, "SetAnimationState", 0});
        });
        flow->SceneStart();
        int requests = 0;
        Tap(action1);  // proximity only: taps do nothing
        EXPECT_EQ(figure->CurrentState(), AnimationStates::Reset);
        WalkTo({-0.6f, 0, 4.8f});
        // The comparison adds 0 or 1, so requests records whether the entry took effect, not how
        // often it was sent.
        requests += figure->CurrentState() == AnimationStates::Action1;
        EXPECT_EQ(requests, c.enterFires);
        WalkTo({-0.6f, 0, 1});
        EXPECT_EQ(figure->CurrentState() == AnimationStates::Start, c.exitFires == 1);
        EXPECT_EQ(action1->Enabled, c.enabledAfter);
        // The scene goes before the camera returns to the origin, so the next row begins outside a
        // fresh volume and no exit from this one can interfere.
        DropScene();
        WalkTo({0, 0, 0});
    }
}

// Both times count from the enabling, not from each other. With multiplier 1 the dot comes at 5 s
// and the arrow 10 s later, at 15 s; with 0.5 the waits become 2.5 s and 5 s, giving 2.5 and 7.5.
struct HintCase {
    float multiplier;
    double mainAt;         // seconds after enabling
    double alternativeAt;  // seconds after enabling
};

TEST_F(Interactions, BothHintStagesFollowTheirDelaysScaledByTheMultiplier) {
    for (const HintCase c : {HintCase{1, 5, 15}, HintCase{0.5f, 2.5, 7.5}}) {
        SCOPED_TRACE(c.multiplier);
        BuildWithIndicators(c.multiplier);
        flow->SceneStart();
        // Each stage is sampled 0.1 s before and after its time. For multiplier 1 the checks fall
        // at 4.9, 5.1, 14.9 and 15.1 s.
        RunFor(c.mainAt - 0.1);
        EXPECT_NE(dot->State, InteractionAnimationState::Visible);
        RunFor(0.2);
        EXPECT_EQ(dot->State, InteractionAnimationState::Visible);
        EXPECT_EQ(action1->currentType, InteractionType::Tap);
        // The clock stands 0.1 s past the first stage and must stop 0.1 s short of the second,
        // hence the 0.2: 15 - 5 - 0.2 = 9.8 s, from 5.1 to 14.9.
        RunFor(c.alternativeAt - c.mainAt - 0.2);
        EXPECT_NE(arrow->State, InteractionAnimationState::Visible);
        RunFor(0.2);
        EXPECT_EQ(arrow->State, InteractionAnimationState::Visible);
        EXPECT_EQ(dot->State, InteractionAnimationState::Hidden);
        EXPECT_EQ(action1->currentType, InteractionType::Both)
            << "reachable by walking from the second stage";
        // The messages may reach the strip later than the indicators change state, so the test
        // waits for both before comparing the whole list.
        ASSERT_TRUE(RunUntil([&] { return strip.size() >= 2; }, 30));
        EXPECT_EQ(strip,
                  (std::vector<std::string>{"hint: Tap the glowing light", "hint: Move closer"}));

        flow->DisableAllActions();
        flow->SceneStart();
        EXPECT_EQ(action1->currentType, InteractionType::Tap)
            << "re-enabling makes it tap-only again";
        DropScene();
        // The strip outlives the scene. Left uncleared, the first case's two messages would
        // satisfy the second case's wait at once. It is cleared after the drop, so the old scene
        // can add nothing more.
        strip.clear();
        RunFrames(1);
    }
}

TEST_F(Interactions, PausedHintsHideAndComeBackWithoutAMessage) {
    BuildWithIndicators(1);
    flow->SceneStart();
    RunFor(5.2);
    ASSERT_EQ(dot->State, InteractionAnimationState::Visible);
    // The first message gets time to arrive before the count is taken; arriving later, it would
    // look as if resuming had sent it.
    RunFrames(5);
    const size_t messages = strip.size();
    flow->PauseAllHints();
    EXPECT_EQ(dot->State, InteractionAnimationState::Hidden);
    flow->ResumeAllHints();
    EXPECT_EQ(dot->State, InteractionAnimationState::Visible);
    RunFrames(5);
    EXPECT_EQ(strip.size(), messages);
}

TEST_F(Interactions, HintsOffShowNothingButTapsStillWork) {
    BuildWithIndicators(1, /*hints=*/false);
    flow->SceneStart();
    // Twenty seconds is past both stages, which would have come at 5 and 15 s.
    RunFor(20);
    EXPECT_NE(dot->State, InteractionAnimationState::Visible);
    EXPECT_NE(arrow->State, InteractionAnimationState::Visible);
    EXPECT_TRUE(strip.empty());
    Tap(action1);
    EXPECT_EQ(figure->CurrentState(), AnimationStates::Action1);
}

TEST_F(Interactions, AutoplayFiresStoryActionsAfterTwoRealSecondsButNeverSecrets) {
    BuildWithIndicators(1, true, /*autoPlay=*/true);
    Time::SetTimeScale(0.25f);  // autoplay counts real time
    flow->SceneStart();
    flow->EnableEasterEggs();
    EXPECT_FALSE(action1->Enabled) << "taps are ignored while autoplay waits";
    // Secrets are left out of autoplay, so they stay open to taps while the story action is closed
    // to them.
    EXPECT_TRUE(secrets[0]->Enabled);
    // RunFor counts unscaled seconds. At a scale of 0.25, the 2.1 s up to the second check are
    // only about 0.5 s of scaled time, so a timer on scaled time would not have fired yet.
    RunFor(1.9);
    EXPECT_EQ(figure->CurrentState(), AnimationStates::Reset);
    RunFor(0.2);
    EXPECT_EQ(figure->CurrentState(), AnimationStates::Action1);
    EXPECT_TRUE(log.Contains("Autoplaying again"));
    Time::SetTimeScale(1);
    // Long enough to pass the dot's 5 s delay at normal speed.
    RunFor(6);
    EXPECT_NE(dot->State, InteractionAnimationState::Visible)
        << "the dot never shows with autoplay";
}

TEST_F(Interactions, TheArrowTurnsTowardTheCamera) {
    BuildWithIndicators(1);
    arrow->ArrowObject = arrow->gameObject();
    struct Case {
        float cameraZ;
        float yaw;
    };
    // The camera stands at the same x on either side of the arrow along z, so the two yaws must be
    // opposite: 90 from z 0 and -90 from z 10.
    for (const Case c : {Case{0, 90}, Case{10, -90}}) {
        camera->transform()->SetPosition({-0.6f, 0, c.cameraZ});
        RunFrames(1);
        EXPECT_NEAR(arrow->arrowRotation.y, c.yaw, 1e-3) << c.cameraZ;
        // And the arrow itself is turned so, not only the number.
        const glm::quat want(glm::radians(glm::vec3(0, c.yaw, 0)));
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1 instead of the components one by one.
        EXPECT_NEAR(std::abs(glm::dot(arrow->transform()->rotation(), want)), 1.0f, 1e-4)
            << c.cameraZ;
    }
}

}  // namespace
}  // namespace story
