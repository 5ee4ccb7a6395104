// The flow of scene 1 end to end on the manual clock: start, one enabled action, the
// character's states and what each reports, secrets once per playthrough, the ending timer,
// reset and restart.
#include "platform/render/MeshRenderer.h"
#include "src/render/LightingManager.h"
#include "tests/src/experience/StoryFixture.h"
#include "tests/support/PinnedClock.h"

namespace story {
namespace {

// The using-declaration makes `figure` public, because the callbacks in the ending table are free
// lambdas that receive the fixture from outside and reach the figure through it.
class SceneFlow : public StoryFixture {
public:
    using StoryFixture::figure;
};

// Waking and starting are separate steps. After waking the secrets are counted and marked but
// nothing can be tapped; SceneStart then opens the first action.
TEST_F(SceneFlow, WakesIdleAndStartsWithOnlyTheFirstActionEnabled) {
    BuildScene();
    EXPECT_EQ(flow->CurrentActionEnabled(), 0);
    EXPECT_TRUE(EnabledActions().empty());
    EXPECT_EQ(flow->totalEasterEggs, 3);
    for (auto* s : secrets) {
        EXPECT_TRUE(s->IsSecret);
        EXPECT_FALSE(s->Enabled);
    }
    EXPECT_EQ(figure->CurrentState(), AnimationStates::Reset);

    flow->SceneStart();
    EXPECT_EQ(flow->CurrentActionEnabled(), 1);
    EXPECT_EQ(EnabledActions(), (std::vector<std::string>{"Action1"}));
}

struct CurrentActionCase {
    int action;
    std::vector<std::string> enabled;
};

// Actions count from 1, so action n enables entry n - 1. 0 and a number past the end enable
// nothing. The cases run 2, 1, 0, 3, so each also has to switch off what the one before left
// enabled.
TEST_F(SceneFlow, SetCurrentActionKeepsExactlyOneEnabledAndNullEntriesKeepTheirIndex) {
    BuildScene();
    const CurrentActionCase cases[] = {{2, {"Action2"}}, {1, {"Action1"}}, {0, {}}, {3, {}}};
    for (const auto& c : cases) {
        flow->SetCurrentAction(c.action, true);
        EXPECT_EQ(EnabledActions(), c.enabled) << "action " << c.action;
    }
    // a, none, c: index 2 is c.
    flow->SceneActions = {action1, nullptr, action2};
    // Action 3 is entry 2, which is `action2` now that a null sits at entry 1. Dropping null
    // entries would shift the indices and leave nothing enabled here.
    flow->SetCurrentAction(3, true);
    EXPECT_EQ(EnabledActions(), (std::vector<std::string>{"Action2"}));
}

TEST_F(SceneFlow, InitSceneRevealsTheHologramThenStarts) {
    BuildScene();
    // The start hangs on the end of the hologram's reveal, at about 2.6 s. The checks at 2.5 and
    // 2.7 s lie on either side of it.
    flow->InitScene();
    RunFor(2.5);
    EXPECT_EQ(flow->CurrentActionEnabled(), 0) << "the reveal is still under way";
    RunFor(0.2);
    EXPECT_EQ(flow->CurrentActionEnabled(), 1);
    EXPECT_FLOAT_EQ(hologram->Intensity, 0);
    EXPECT_FLOAT_EQ(hologram->Alpha, 1);
}

// Placing the scene grows its ground (every part of it) out from the centre during the reveal;
// the start finds it grown and keeps it so, and a replay leaves it whole.
TEST_F(SceneFlow, InitSceneGrowsTheGroundBeforeTheStart) {
    // Declared outside the setup callback and filled inside it, since the renderer is known only
    // there. They are the renderer's own materials, which the terrain writes to.
    std::shared_ptr<Material> ground, ice;
    BuildScene([&] {
        auto* r = terrain->gameObject()->AddComponent<MeshRenderer>();
        r->SetSharedMaterials(
            {std::make_shared<Material>("Lit"), std::make_shared<Material>("Lit")});
        ground = r->materials()[0];
        ice = r->materials()[1];
        terrain->TerrainRenderer = r;
    });
    EXPECT_FLOAT_EQ(ground->GetFloat("_Radius"), 1) << "woken at its initial size";
    flow->InitScene();
    // Read without running a frame: the ground must be at radius 0 as soon as the scene is placed,
    // or it would flash up whole.
    EXPECT_FLOAT_EQ(ground->GetFloat("_Radius"), 0) << "placed: nothing of it yet";
    float last = 0;
    for (double at : {0.6, 1.2, 1.8}) {
        // Sampled at 0.6, 1.2 and 1.8 s. Each value must exceed the last and stay below 1, which
        // rules out both a jump and a pause. The second material has to match the first each time.
        RunFor(0.6);
        const float now = ground->GetFloat("_Radius");
        EXPECT_GT(now, last) << "still growing at " << at << " s";
        EXPECT_LT(now, 1) << at << " s";
        EXPECT_FLOAT_EQ(ice->GetFloat("_Radius"), now);
        last = now;
    }
    // Brings the total to 2.5 s: the ground is whole while the first action is still closed. The
    // next 0.2 s pass the start, which must not make it grow a second time.
    RunFor(0.7);
    EXPECT_FLOAT_EQ(ground->GetFloat("_Radius"), 1) << "whole before the hologram turns solid";
    EXPECT_EQ(flow->CurrentActionEnabled(), 0);
    RunFor(0.2);
    EXPECT_EQ(flow->CurrentActionEnabled(), 1);
    EXPECT_FLOAT_EQ(ground->GetFloat("_Radius"), 1);
    flow->SceneReset(true);
    // Three seconds are sampled every half second, so a shrink and regrowth in the middle of the
    // replay would be caught.
    for (int i = 0; i < 6; ++i) {
        RunFor(0.5);
        EXPECT_FLOAT_EQ(ground->GetFloat("_Radius"), 1) << "a replay keeps the ground";
    }
}

// Every story action by tap, the states the figure passes, and what is stored and shown.
TEST_F(SceneFlow, TheStoryPlaysByTapAndEachStateReportsOnce) {
    BuildScene();
    flow->SceneStart();
    // Waking leaves the figure in its reset, so the test waits for StartLoop before the first tap.
    EXPECT_TRUE(RunUntil([&] { return CharacterState() == "StartLoop"; }, 200))
        << "back from the wake's reset";

    Tap(action1);
    EXPECT_EQ(figure->CurrentState(), AnimationStates::Action1);
    EXPECT_TRUE(Completed("Action1"));
    EXPECT_FALSE(action1->Enabled) << "disabled on interact";
    // The second action isn't opened by the tap but by the figure entering ScanLoop, which also
    // enables the secrets. Until then no story action can be tapped.
    EXPECT_TRUE(RunUntil([&] { return CharacterState() == "ScanLoop"; }, 200));
    RunFrames(1);
    EXPECT_EQ(EnabledActions(), (std::vector<std::string>{"Action2"})) << LogText();
    for (auto* s : secrets) EXPECT_TRUE(s->Enabled) << s->gameObject()->name();

    Tap(action2);
    EXPECT_EQ(fob->State, LightState::On) << "the fob lights for the scan";
    EXPECT_TRUE(Completed("Action2"));
    // The light belongs to the scan alone: it is lit by the second tap and must be off once the
    // arm goes down, before the story is complete.
    EXPECT_TRUE(RunUntil([&] { return CharacterState() == "ArmDownToEnd"; }, 200));
    EXPECT_EQ(fob->State, LightState::Off);
    EXPECT_FALSE(Record().isComplete);
    EXPECT_TRUE(RunUntil([&] { return CharacterState() == "FinalLoop"; }, 200));
    RunFrames(1);
    // There are two actions to tap but three to store. The third is reported by the figure on
    // entering FinalLoop, and it is the one that completes the scene.
    EXPECT_TRUE(Completed("Action3"));
    EXPECT_TRUE(Record().isComplete);
    EXPECT_TRUE(figure->finalSet);
    for (auto* s : secrets) EXPECT_TRUE(s->Enabled);

    ASSERT_TRUE(RunUntil([&] { return strip.size() >= 2; }, 30));
    // Gives a surplus message time to appear, so the exact comparison below also proves that there
    // are only two.
    RunFrames(5);
    // The last action is followed by the completion, not by a "next part".
    EXPECT_EQ(strip, (std::vector<std::string>{"Well done! The next part of the story is ready.",
                                               "The story is complete!"}));
    // Stored at once, not at the end of the run.
    std::ifstream file(dataDir() / "data.json");
    // The raw text is searched rather than parsed, so the check depends on JSON written without a
    // space after the colon.
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("\"isComplete\":true"), std::string::npos);
}

// A secret that stands in line with the waiting story action on screen: one tap is one
// action, taken by the nearer of the two.
TEST_F(SceneFlow, OneTapScoresOnlyTheNearerOfTwoOverlappingInteractions) {
    // `secretDistance` is a factor, not metres: 2 puts the secret twice as far away as the story
    // action, 0.5 halfway to it.
    struct Case {
        const char* name;
        float secretDistance;  // along the line from the camera through the story action
        bool storyTakesIt;
    };
    for (const Case c : {Case{"secret behind", 2, true}, Case{"secret in front", 0.5f, false}}) {
        SCOPED_TRACE(c.name);
        BuildScene();
        flow->SceneStart();
        ASSERT_TRUE(RunUntil([&] { return CharacterState() == "StartLoop"; }, 200));
        Tap(action1);
        ASSERT_TRUE(RunUntil([&] { return CharacterState() == "ScanLoop"; }, 200));
        RunFrames(1);
        ASSERT_TRUE(secrets[0]->Enabled);
        // Scaling the position keeps the secret on the line from the origin through the action, so
        // both lie under the same screen point and only their distance decides. The frame that
        // follows lets the move take effect before the tap.
        secrets[0]->transform()->SetPosition(c.secretDistance * action2->transform()->position());
        RunFrames(1);
        Tap(action2);
        EXPECT_EQ(figure->CurrentState() == AnimationStates::Action2, c.storyTakesIt);
        // Read together, the three checks show that exactly one side reacted: either the figure
        // moved on, or the secret's prop reported and the count rose to 1.
        EXPECT_EQ(arm->MessageUpdated(), !c.storyTakesIt);
        EXPECT_EQ(flow->currentEasterEgg, c.storyTakesIt ? 0 : 1);
        DropScene();
    }
}

TEST_F(SceneFlow, SecretsCountOncePerPlaythroughAndAfterTheEndingKeepTheCompletion) {
    BuildScene();
    flow->SceneStart();
    // Opens the secrets directly; the story isn't played in this test, so the figure never reports
    // its ending.
    flow->EnableEasterEggs();
    Record().isComplete = true;
    Tap(secrets[0]);
    Tap(secrets[0]);  // disabled on interact; and the prop would not report twice
    // Bypasses the tap and its disabled interaction, so here the prop's own guard has to prevent a
    // second report.
    arm->Action();
    Tap(secrets[1]);
    // Four attempts on two different secrets count as 2.
    EXPECT_EQ(flow->currentEasterEgg, 2);
    EXPECT_TRUE(Record().isComplete) << "a scene completed once stays completed";
    // Since the story hasn't run, these two records can only come from the secrets.
    EXPECT_TRUE(Completed("Action3"));
    EXPECT_TRUE(Completed("Action4"));
    EXPECT_EQ(puckProp->PuckAnimationController->State(), HologramAnimationState::Open);
    ASSERT_TRUE(RunUntil([&] { return strip.size() >= 2; }, 30));
    EXPECT_EQ(strip, (std::vector<std::string>{"Secret found! 1 of 3", "Secret found! 2 of 3"}));

    flow->SceneReset(false);
    EXPECT_EQ(puckProp->PuckAnimationController->State(), HologramAnimationState::Close);
    flow->SceneStart();
    flow->EnableEasterEggs();
    // A secret not found before the reset. If the count had been kept, this would read 3 of 3
    // instead of 1 of 3.
    Tap(secrets[2]);
    ASSERT_TRUE(RunUntil([&] { return strip.size() >= 3; }, 30));
    EXPECT_EQ(strip.back(), "Secret found! 1 of 3") << "the count starts again after a reset";
}

TEST_F(SceneFlow, WithoutMessagesNothingIsStoredButTheEventStillFires) {
    BuildScene();
    std::vector<std::string> events;
    // The handler appends "!" when the complete flag is set. The expected entry has none, so the
    // event must arrive with the flag false.
    flow->OnActionCompleted +=
        [&](std::string key, bool complete) { events.push_back(key + (complete ? "!" : "")); };
    flow->SetShowMessages(false);
    figure->SetAnimationState(1);
    RunFrames(2);
    EXPECT_FALSE(Completed("Action1"));
    EXPECT_EQ(events, (std::vector<std::string>{"experience.nextUnlocked"}));
    // A message might appear a few frames later, so the strip is checked only after ten more.
    RunFrames(10);
    EXPECT_TRUE(strip.empty());
}

// One row for each way the ending can go. `during` may be empty and is therefore tested before it
// is called; it gets the fixture so that it can act on the running scene.
struct EndingCase {
    const char* name;
    bool autoReset;
    std::function<void(SceneFlow&)> during;  // run 2 s into the ending
    bool restarted;
};

TEST_F(SceneFlow, TheEndingTimerRestartsTheSceneUnlessAnyRequestCancelsIt) {
    const EndingCase cases[] = {
        {"auto reset", true, nullptr, true},
        {"no auto reset", false, nullptr, false},
        {"reset request cancels", true,
         [](SceneFlow& f) { f.figure->SetState(AnimationStates::Reset, 0, true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildScene([&] { flow->AutoResetScene = c.autoReset; });
        flow->SceneStart();
        figure->SetAnimationState(1);
        ASSERT_TRUE(RunUntil([&] { return CharacterState() == "ScanLoop"; }, 200));
        figure->SetAnimationState(2);
        ASSERT_TRUE(RunUntil([&] { return CharacterState() == "FinalLoop"; }, 300));
        // The figure's earlier states may have logged the same text, so the log is emptied once
        // FinalLoop is reached. What it contains later belongs to the ending.
        log.Clear();
        RunFor(2);
        if (c.during) c.during(*this);
        // Together with the 2 s before, 5.2 s have passed since the log was cleared. The restart
        // must have been logged by then, or not at all if the timer is off or cancelled.
        RunFor(3.2);
        EXPECT_EQ(log.Contains("SceneReset:: effect"), c.restarted);
        if (c.restarted) {
            // The reset effect has to play out before the scene starts again, so the first action
            // is looked for only 3 s later.
            RunFor(3);
            EXPECT_EQ(EnabledActions(), (std::vector<std::string>{"Action1"}))
                << "story action 0 again";
            EXPECT_TRUE(Completed("Action3")) << "a reset keeps the stored progress";
        }
        DropScene();
    }
}

TEST_F(SceneFlow, ScanLoopWithTheSecondActionAlreadyEnabledChangesNothing) {
    BuildScene();
    flow->SceneStart();
    flow->SetCurrentAction(2, true);
    AnimatorStateInfo loop;
    loop.name = "ScanLoop";
    // The state is reported by hand instead of being played, which lets the test enter ScanLoop
    // with the second action already enabled. Normally this entry enables the secrets; here even
    // they must stay closed.
    figure->OnStateEnter(*animator, loop);
    EXPECT_EQ(EnabledActions(), (std::vector<std::string>{"Action2"}));
    for (auto* s : secrets) EXPECT_FALSE(s->Enabled);
}

// The flow manager and the lighting manager choose by the same clock and the same hours.
TEST_F(SceneFlow, DayAndNightChangeAtFiveAndNineteenForTheFlowAndTheLightingAlike) {
    struct Case {
        int hour, minute;
        TimeType expected;
    };
    auto* lighting =
        GameObject::Create("Lighting")->AddComponent<Vexo::Lighting::LightingManager>();
    // The cases sit one minute on either side of each change: 4:59 is still night and 5:00 day,
    // 18:59 is still day and 19:00 night.
    for (Case c : {Case{4, 59, TimeType::Night}, Case{5, 0, TimeType::Day},
                   Case{18, 59, TimeType::Day}, Case{19, 0, TimeType::Night}}) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        // The clock is pinned before BuildScene, because the flow manager settles its time of day
        // when the scene wakes. The lighting manager is created once and must follow the clock
        // without being rebuilt.
        PinnedClock::Set(c.hour, c.minute);
        EXPECT_EQ(GetTimeType(), c.expected);
        EXPECT_EQ(lighting->GetTimeType(), c.expected);
        BuildScene();
        EXPECT_EQ(flow->currentDaytime, c.expected);
        DropScene();
    }
}

// The scene's look for the clock is in force while the scene lives (hidden or not), with the
// tier's shadow and reflection switches; once the scene is gone the lighting is back on its default
// look, never on a configuration of the freed scene.
TEST_F(SceneFlow, TheClocksLookLightsTheSceneUntilItGoes) {
    GameObject* service = GameObject::Create("Lighting");
    // Inactive until its default look is set, so the manager doesn't wake without one. This object
    // stands outside the scene and survives DropScene, as the fallback check requires.
    service->SetActive(false);
    auto* fallback = service->AddComponent<LightingConfig>();
    auto* lighting = service->AddComponent<Vexo::Lighting::LightingManager>();
    lighting->defaultLightingConfig = fallback;
    service->SetActive(true);
    for (TimeType time : {TimeType::Day, TimeType::Night}) {
        SCOPED_TRACE(static_cast<int>(time));
        daytime = time;
        LightingConfig* looks[2] = {};
        Light* sun = nullptr;
        // Both looks drive the same light with different strengths, 1.1 by day and 0.3 by night,
        // so the light's intensity tells which one was applied.
        BuildScene([&] {
            sun = flow->gameObject()->AddComponent<Light>();
            for (LightingConfig*& look : looks) {
                look = flow->gameObject()->AddComponent<LightingConfig>();
                look->MainLight = sun;
            }
            looks[0]->MainLightIntensity = 1.1f;
            looks[1]->MainLightIntensity = 0.3f;
            flow->dayLightingConfig = looks[0];
            flow->nightLightingConfig = looks[1];
        });
        LightingConfig* expected = looks[time == TimeType::Night ? 1 : 0];
        EXPECT_EQ(lighting->currentConfig(), expected);
        EXPECT_EQ(lighting->overrideLightingConfig.get(), expected);
        EXPECT_FLOAT_EQ(sun->intensity, expected->MainLightIntensity);
        EXPECT_EQ(sun->shadows, LightShadows::Soft) << "the tier allows real-time shadows";
        EXPECT_TRUE(lighting->DynamicReflections());
        RunFrames(3);
        EXPECT_EQ(lighting->currentConfig(), expected) << "the look holds while the scene runs";
        // Hiding and showing in a row must not hand the lighting back to the default; only the end
        // of the scene does that.
        Root()->SetActive(false);
        Root()->SetActive(true);
        EXPECT_EQ(lighting->currentConfig(), expected) << "and while it is hidden and shown";
        DropScene();
        EXPECT_EQ(lighting->currentConfig(), fallback);
        lighting->UpdateAll();  // would read the freed scene's lights if it still pointed there
    }
}

TEST_F(SceneFlow, NightClockGivesTheNightSnowWindAndLight) {
    daytime = TimeType::Night;
    SceneConfigSC1* day = nullptr;
    SceneConfigSC1* night = nullptr;
    ParticleSystem* snow = nullptr;
    WindZone* wind = nullptr;
    Light* light = nullptr;
    BuildScene([&] {
        // The day configuration is left at its defaults, so the emission of 50 and the wind of 0.9
        // can only come from the night one.
        day = flow->gameObject()->AddComponent<SceneConfigSC1>();
        night = flow->gameObject()->AddComponent<SceneConfigSC1>();
        night->WP_EmissionRateOverTime = 50;
        night->WindAmount = 0.9f;
        night->useSecundaryLight = true;
        snow = flow->gameObject()->AddComponent<ParticleSystem>();
        wind = flow->gameObject()->AddComponent<WindZone>();
        light = flow->gameObject()->AddComponent<Light>();
        flow->sceneConfigDay = day;
        flow->sceneConfigNight = night;
        flow->snowWorldPS = snow;
        flow->wind = wind;
        flow->secundaryLight = light;
    });
    EXPECT_EQ(flow->currentDaytime, TimeType::Night);
    EXPECT_FLOAT_EQ(snow->emission.rateOverTime, 50);
    EXPECT_FLOAT_EQ(snow->main.simulationSpeed, 0.4f);
    EXPECT_TRUE(snow->isPlaying());
    EXPECT_FLOAT_EQ(wind->windMain, 0.9f);
    EXPECT_TRUE(light->enabled());
}

}  // namespace
}  // namespace story

namespace story {
namespace {

// Uses the same scene under a second suite name, for the figure's reports and for its behaviour
// when a partner is absent.
class Figure : public StoryFixture {
public:
    using StoryFixture::figure;
};

// The count of reports goes 2 for the repeated action, 3 for the first FinalLoop, and stays there
// for every later one.
TEST_F(Figure, RepeatsReportAgainButTheFinalLoopCountsOncePerPlaythrough) {
    BuildScene();
    flow->SceneStart();
    int reports = 0;
    flow->OnActionCompleted += [&](std::string, bool) { ++reports; };
    figure->SetAnimationState(1);
    RunFrames(1);
    figure->SetAnimationState(1);  // forced: replayed and reported again
    RunFrames(1);
    EXPECT_EQ(reports, 2);

    // `final` is a keyword only in certain places in C++ and a legal variable name here. The state
    // is passed to OnStateEnter by hand, so the ending is reached without playing the animation.
    AnimatorStateInfo final;
    final.name = "FinalLoop";
    figure->OnStateEnter(*animator, final);
    EXPECT_EQ(reports, 3);
    // The secrets are closed first, so the repeated ending would show if it opened them again.
    flow->DisableEasterEggs();
    figure->OnStateEnter(*animator, final);
    EXPECT_EQ(reports, 3) << "no new Action1 or Action2 in between";
    for (auto* s : secrets) EXPECT_FALSE(s->Enabled) << "scene 1 leaves the secrets as they were";

    // The forced reset runs for a frame before the ending is reported again. The count staying at
    // 3 shows that the flag outlives a reset.
    figure->SetState(AnimationStates::Reset, 0, true);
    RunFrames(1);
    figure->OnStateEnter(*animator, final);
    EXPECT_EQ(reports, 3) << "a reset does not clear the final flag";
}

TEST_F(Figure, WithoutAFlowManagerTheFigureStillActs) {
    BuildScene();
    ASSERT_TRUE(RunUntil([&] { return CharacterState() == "StartLoop"; }, 200));
    // Destruction takes effect only once a frame has run, so the lookup is checked after it. The
    // figure must cope with a manager that existed when it woke and is now gone.
    Destroy(flow->gameObject());
    RunFrames(1);
    ASSERT_EQ(SceneFlowManager::Find(), nullptr);
    figure->SetAnimationState(1);
    EXPECT_TRUE(RunUntil([&] { return CharacterState() == "PreScan"; }, 200));
    EXPECT_FALSE(Completed("Action1")) << "nobody to report to";
}

TEST_F(Figure, WithoutAnActiveAnimatorNothingChanges) {
    BuildScene();
    animator->gameObject()->SetActive(false);
    // Even the forced flag doesn't get past an inactive animator: the figure keeps Reset, the
    // state it woke in, and does not record a state that can't be played.
    figure->SetState(AnimationStates::Action1, 0, true);
    EXPECT_EQ(figure->CurrentState(), AnimationStates::Reset);
}

}  // namespace
}  // namespace story
