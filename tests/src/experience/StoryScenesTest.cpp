// The three story scenes side by side on the manual clock: the states each figure passes and
// what each reports, the secrets counted once per playthrough, scene 2's mirrored pram and its
// detonator, scene 3's fob, and their day and night looks.
#include <fstream>
#include <sstream>

#include "src/experience/IKCharacterController.h"
#include "tests/src/experience/StoryScenesFixture.h"

namespace story {
namespace {

const std::string kNext = "Well done! The next part of the story is ready.";
const std::string kDone = "The story is complete!";

// Each state entered in order, and whether the secrets are on once the figure is in it; the
// state that leaves the secrets alone is entered with them switched on just before.
TEST_F(StoryScenes, EachFigurePassesItsStatesInOrderAndReportsEachAction) {
    for (const StoryScene* s : {&kScene1, &kScene2, &kScene3}) {
        SCOPED_TRACE("scene " + std::to_string(s->number));
        Build(*s);
        sceneFlow->SceneStart();
        ASSERT_TRUE(InState("StartLoop"));
        Tap(action1);
        EXPECT_EQ(story->CurrentState(), AnimationStates::Action1);
        EXPECT_TRUE(Done("Action1"));
        for (const std::string& state : s->action1States) {
            ASSERT_TRUE(InState(state));
            EXPECT_FALSE(SecretsOn()) << state;
        }
        ASSERT_TRUE(InState(s->loop));
        RunFrames(1);
        EXPECT_TRUE(SecretsOn()) << s->loop;
        EXPECT_EQ(EnabledActions(), (std::vector<std::string>{"Action2"}));

        Tap(action2);
        EXPECT_TRUE(Done("Action2"));
        EXPECT_FALSE(Done("Action3"));
        for (const std::string& state : s->action2States) {
            if (state == s->leavesSecretsAlone) sceneFlow->EnableEasterEggs();
            ASSERT_TRUE(InState(state));
            EXPECT_EQ(SecretsOn(), state == s->leavesSecretsAlone) << state;
        }
        EXPECT_FALSE(SceneRecord().isComplete);
        ASSERT_TRUE(InState("FinalLoop"));
        RunFrames(1);
        EXPECT_TRUE(SecretsOn());
        EXPECT_TRUE(Done("Action3"));
        EXPECT_TRUE(SceneRecord().isComplete);
        // The last action unlocks nothing, so only the first says the next part is ready.
        ASSERT_TRUE(RunUntil([&] { return strip.size() >= 2; }, 30));
        EXPECT_EQ(strip, (std::vector<std::string>{kNext, kDone}));

        // The final loop counts once per playthrough, whatever brings the figure back to it.
        animator->Play("FinalLoop");
        RunFrames(2);
        EXPECT_EQ(strip.size(), 2u);
        strip.clear();
        DropScene();
    }
}

TEST_F(StoryScenes, SecretsCountOncePerPlaythroughAndACompletedSceneStaysCompleted) {
    for (const StoryScene* s : {&kScene2, &kScene3}) {
        SCOPED_TRACE("scene " + std::to_string(s->number));
        Build(*s);
        PlayToTheEnding();
        strip.clear();
        for (EasterEggAnimationController* prop : props) {
            prop->Action();
            prop->Action();
        }
        ASSERT_TRUE(RunUntil([&] { return strip.size() >= 3; }, 30));
        EXPECT_EQ(strip, (std::vector<std::string>{"Secret found! 1 of 3", "Secret found! 2 of 3",
                                                   "Secret found! 3 of 3"}));
        EXPECT_TRUE(SceneRecord().isComplete) << "secrets found after the ending keep it";
        EXPECT_TRUE(Done("Action4"));

        sceneFlow->SceneReset(false);
        sceneFlow->SceneStart();
        RunFrames(1);
        strip.clear();
        props.back()->Action();
        ASSERT_TRUE(RunUntil([&] { return !strip.empty(); }, 30));
        EXPECT_EQ(strip, (std::vector<std::string>{"Secret found! 1 of 3"}));
        strip.clear();
        DropScene();
    }
}

TEST_F(StoryScenes, ThePramTakesEveryTriggerTheChildDoesAndTheirSoundsPlay) {
    Build(kScene2);
    sceneFlow->SceneStart();
    EXPECT_TRUE(child2->LoopAudioSource->isPlaying()) << "the wheels creak from the start";
    PlayToTheEnding();
    EXPECT_EQ(pram->triggerHistory(), animator->triggerHistory());
    for (const char* t : {"Reset", "Up", "Open"})
        EXPECT_NE(std::find(pram->triggerHistory().begin(), pram->triggerHistory().end(), t),
                  pram->triggerHistory().end())
            << t;
    EXPECT_EQ(pram->GetCurrentAnimatorStateInfo(0).name, "FinalLoop") << "in step";

    child2->PlayOpen();
    EXPECT_EQ(child2->ActionAudioSource->clip, child2->OpenAudio);
    EXPECT_FALSE(child2->ActionAudioSource->loop);
    EXPECT_TRUE(child2->ActionAudioSource->isPlaying());
    child2->PlaySound(nullptr);
    EXPECT_FALSE(child2->ActionAudioSource->isPlaying()) << "no clip: the source only stops";

    child2->SetEnabled(false);
    EXPECT_FALSE(child2->LoopAudioSource->isPlaying());
    EXPECT_FALSE(child2->ActionAudioSource->isPlaying());
}

// Dormant before the ending; armed at the final loop; a tap switches it off with its sound and
// its light goes out 0.6 s later in real time, whatever the time scale.
TEST_F(StoryScenes, TheDetonatorWakesAtTheEndingAndItsLightGoesOutAfterItsDelay) {
    Build(kScene2);
    sceneFlow->SceneStart();
    RunFrames(1);
    detonator->Action();
    EXPECT_FALSE(detonator->MessageUpdated()) << "not even the report before the ending";
    EXPECT_FALSE(detonator->audioSource->isPlaying());

    PlayToTheEnding();
    EXPECT_TRUE(detonator->isActive);
    EXPECT_EQ(detonator->DetonatorLight->State, LightState::On);
    EXPECT_EQ(detonator->audioSource->clip, detonator->LoopAudio);
    EXPECT_TRUE(detonator->audioSource->loop);
    EXPECT_TRUE(detonator->audioSource->isPlaying());

    Time::SetTimeScale(0.25f);
    detonator->Action();
    EXPECT_TRUE(detonator->MessageUpdated());
    EXPECT_EQ(detonator->audioSource->clip, detonator->DeactivateAudio);
    EXPECT_FALSE(detonator->audioSource->loop);
    RunFor(0.55);
    EXPECT_EQ(detonator->DetonatorLight->State, LightState::On);
    RunFor(0.1);
    EXPECT_EQ(detonator->DetonatorLight->State, LightState::Off);
    Time::SetTimeScale(1);

    sceneFlow->SceneReset(false);
    EXPECT_FALSE(detonator->isActive);
    EXPECT_FALSE(detonator->audioSource->isPlaying());
}

// Busy for 4.5 s after a tap: a second tap meanwhile changes nothing, so the light goes out
// 4.5 s after the first.
TEST_F(StoryScenes, TheFobIgnoresTapsWhileItGlows) {
    Build(kScene3);
    sceneFlow->SceneStart();
    RunFrames(1);
    fobProp->Action();
    EXPECT_TRUE(fobProp->isActive);
    EXPECT_EQ(fobProp->FobLight->State, LightState::On);
    EXPECT_TRUE(fobProp->audioSource->isPlaying());
    RunFor(2);
    fobProp->Action();
    RunFor(2.4);
    EXPECT_EQ(fobProp->FobLight->State, LightState::On);
    RunFor(0.2);
    EXPECT_EQ(fobProp->FobLight->State, LightState::Off);
    EXPECT_FALSE(fobProp->isActive);
    EXPECT_FALSE(fobProp->audioSource->isPlaying());
    ASSERT_TRUE(RunUntil([&] { return !strip.empty(); }, 30));
    EXPECT_EQ(strip, (std::vector<std::string>{"Secret found! 1 of 3"}));

    fobProp->Action();
    sceneFlow->SceneReset(false);
    EXPECT_EQ(fobProp->FobLight->State, LightState::Off) << "a reset puts it out at once";
    EXPECT_FALSE(fobProp->isActive);
}

TEST_F(StoryScenes, TheCupLoopEnablesTheSecretsOnlyWhileTheFirstActionIsCurrent) {
    Build(kScene3);
    sceneFlow->SceneStart();
    ASSERT_TRUE(InState("StartLoop"));
    sceneFlow->SetCurrentAction(2, true);
    Tap(action1);  // disabled: nothing happens
    animator->Play("CupLoop");
    RunFrames(2);
    EXPECT_FALSE(SecretsOn());
    EXPECT_EQ(EnabledActions(), (std::vector<std::string>{"Action2"}));
}

// The child reaching for the cup: with the reach selected its hand lands on the cup, with it
// switched off the hand hangs as animated; a selection past the sets is ignored.
TEST_F(StoryScenes, TheReachSetPutsTheHandOnItsTargetAndSelectionsStayInRange) {
    auto* figure = Inactive<Animator>("Figure");
    Transform* upper = GameObject::Create("Upper")->transform();
    upper->SetParent(figure->transform(), false);
    upper->SetLocalPosition({0, 1, 0});
    Transform* lower = GameObject::Create("Lower")->transform();
    lower->SetParent(upper, false);
    lower->SetLocalPosition({0, -0.3f, 0});
    Transform* hand = GameObject::Create("Hand")->transform();
    hand->SetParent(lower, false);
    hand->SetLocalPosition({0, -0.3f, 0});
    figure->ikBones.rightHand = "Upper/Lower/Hand";
    figure->SetController(Controller(kScene3));
    Transform* cup = Inactive<BoxCollider>("Cup", {0.3f, 0.9f, 0.2f})->transform();
    Transform* kettle = Inactive<BoxCollider>("Kettle", {0, 1.5f, 1})->transform();
    auto* ik = figure->gameObject()->AddComponent<IKCharacterController>();
    ik->animator = figure;
    ik->LookAtConfigs = {{kettle, 0.6f}, {cup, 0.8f}};
    ik->IKPositionConfigs = {{{{AvatarIKGoal::RightHand, cup, 1}}}, {{}}};
    Root()->SetActive(true);
    RunFrames(2);
    const glm::vec3 rest = hand->position();

    ik->SetIkPositionConfig(0);
    RunFrames(1);
    EXPECT_LT(glm::distance(hand->position(), cup->position()), 0.01f);
    ik->SetIkPositionConfigWeight(0, 0);
    RunFrames(1);
    EXPECT_LT(glm::distance(hand->position(), rest), 0.01f) << "no weight, no reach";
    ik->SetIkPositionConfigWeight(0, 1);

    struct Select {
        int config;
        int selected;
    };
    for (const Select& c : {Select{5, 0}, Select{2, 0}, Select{1, 1}, Select{-1, -1}}) {
        ik->SetIkPositionConfig(c.config);
        EXPECT_EQ(ik->currentIkPositionConfig, c.selected) << c.config;
    }
    RunFrames(1);
    EXPECT_LT(glm::distance(hand->position(), rest), 0.01f) << "switched off";
    ik->SetLookAtConfig(1);
    ik->SetLookAtConfigWeight(-1, 0.1f);
    ik->SetLookAtConfigWeight(7, 0.1f);
    EXPECT_EQ(ik->currentlookAtConfig, 1);
    EXPECT_FLOAT_EQ(ik->LookAtConfigs[0].Weight, 0.6f);
    EXPECT_FLOAT_EQ(ik->LookAtConfigs[1].Weight, 0.8f);
}

}  // namespace
}  // namespace story
