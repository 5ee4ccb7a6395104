// The campfire's and the cliff's stories on a stand-in of each scene on the manual clock: the
// figure's states in order and what each reports, the triggers mirrored on the prop's
// animator, the secrets and their running count, the campfire's birds and fire, the cliff's
// jetpack and broken puck, and each flow's day and night look.
#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenRunner.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/TerrainAnimationController.h"
#include "src/render/GraphicsConfig.h"
#include "src/render/HologramEffectController.h"
#include "src/render/LightingConfig.h"
#include "src/render/OcclusionImageConfig.h"
#include "src/scenes/SceneFlowManagerSC45.h"
#include "src/scenes/sc4/CampfireStory.h"
#include "src/scenes/sc5/FirstFlightStory.h"
#include "tests/src/experience/StoryFixture.h"

namespace {

using namespace Vexo::Kestrani;

// The figure's animator as the packs lay it out; the campfire's also calls the birds from
// either loop.
std::string ControllerJson(bool birds) {
    // `transitions` is the ready-joined inside of a JSON array: items are separated by commas with
    // none at the end, and an empty string gives a state with no way out of its own.
    auto state = [](const char* name, bool loop, std::string transitions) {
        return std::string(R"({"name": ")") + name + R"(", "loop": )" + (loop ? "true" : "false") +
               R"(, "behaviours": [{"type": "CharacterAnimationBehaviour"}], "transitions": [)" +
               transitions + "]}";
    };
    // A transition taken on its trigger alone; it names no exit time, so a loop waits in place
    // until the request comes.
    auto on = [](const char* trigger, const char* to) {
        return std::string(R"({"to": ")") + to + R"(", "conditions": [{"parameter": ")" + trigger +
               R"("}]})";
    };
    // A transition with no condition, taken on time alone, so the one-shot states move on without
    // a request.
    auto after = [](const char* to) {
        return std::string(R"({"to": ")") + to + R"(", "hasExitTime": true, "exitTime": 1})";
    };
    std::string triggers = R"([{"name": "StartLoop", "type": "Trigger"},
        {"name": "Action1", "type": "Trigger"}, {"name": "Action2", "type": "Trigger"},
        {"name": "Birds", "type": "Trigger"}, {"name": "Reset", "type": "Trigger"}])";
    // The path is StartLoop, Action1, Action1Loop, Action2, Action2End, FinalLoop. The three loops
    // wait for a trigger and the states between them pass on by themselves. Without birds
    // FinalLoop gets an empty transition list, so the Reset at the end of the text is the one way
    // out of it.
    std::string states =
        state("StartLoop", true, on("Action1", "Action1")) + "," +
        state("Action1", false, after("Action1Loop")) + "," +
        state("Action1Loop", true,
              on("Action2", "Action2") + (birds ? "," + on("Birds", "Birds") : std::string())) +
        "," + state("Action2", false, after("Action2End")) + "," +
        state("Action2End", false, after("FinalLoop")) + "," +
        state("FinalLoop", true, birds ? on("Birds", "BirdsAgain") : "") + "," +
        state("Reset", false, after("StartLoop"));
    // Two bird states share one trigger because a state's way back is fixed: called from
    // Action1Loop the figure returns there, called from FinalLoop it returns to FinalLoop. With a
    // single state the birds after the ending would lead back into the middle of the story.
    if (birds)
        states += "," + state("Birds", false, after("Action1Loop")) + "," +
                  state("BirdsAgain", false, after("FinalLoop"));
    // Reset is reachable from any state, so a request needs no matching transition in the state it
    // interrupts. It may not re-enter itself, and its own exit leads back to StartLoop.
    return R"({"parameters": )" + triggers +
           R"(, "layers": [{"name": "Base", "defaultState": "StartLoop", "states": [)" + states +
           R"(], "anyStateTransitions": [{"to": "Reset", "canTransitionToSelf": false,
              "conditions": [{"parameter": "Reset"}]}]}]})";
}

// The prop in step: one state that never moves on, so every trigger set on it stays set.
const char* kAuxJson = R"({"parameters": [{"name": "StartLoop", "type": "Trigger"},
    {"name": "Action1", "type": "Trigger"}, {"name": "Action2", "type": "Trigger"},
    {"name": "Birds", "type": "Trigger"}, {"name": "Reset", "type": "Trigger"}],
  "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "loop": true}]}]})";

std::shared_ptr<AnimatorController> Parsed(const std::string& text) {
    auto parsed = AnimatorController::Parse(text, "stand-in.controller.json");
    EXPECT_EQ(parsed.error(), "");
    auto controller = *parsed;
    for (auto& s : controller->layers[0].states) s.clip = story::Hold(s.name, 1);
    return controller;
}

// 2000 equal samples. The tests look at whether a source plays, how loud it is and which clip it
// holds, not at the sound. Every call makes a new clip, so two tones can be told apart.
std::shared_ptr<const AudioClip> Tone(const char* name) {
    return AudioClip::Create(name, 1, 1000, std::vector<float>(2000, 0.5f)).value();
}

class ChildStories : public story::StoryFixture {
protected:
    // Builds scene 4's or 5's stand-in: the figure and its prop, two story actions on the
    // figure, three secrets and the flow.
    void BuildStory(int scene) {
        // The parameter hides the member, hence `this->`. The member must be set, since Record45
        // later picks the stored record by it.
        this->scene = scene;
        GameObject* go = GameObject::Create("Prop");
        go->transform()->SetParent(Root()->transform(), false);
        aux = go->AddComponent<Animator>();
        aux->SetController(Parsed(kAuxJson));
        // Only the chosen scene's pointers are set below. After a build of scene 4 followed by one
        // of scene 5, sc4, fire and birds still hold what the first build gave them, so a test may
        // use just those of the scene it built last.
        if (scene == 4) {
            auto* c = Inactive<KestraniChildAnimationControllerSC4>("Figure", {0, 0, 5});
            fire = Inactive<FireControllerSC4>("Fire");
            fireIn = Inactive<ParticleSystem>("Flame");
            // Without this the emitter could be burning as soon as the scene wakes, and a later
            // check that it plays would not show that StartFire lit it.
            fireIn->main.playOnAwake = false;
            // One emitter stands in both lists, so lighting and dying down can both be read from
            // `fireIn`.
            fire->FireParticlesIN = {fireIn};
            fire->FireParticlesOUT = {fireIn};
            c->FireController = fire;
            birds = Inactive<DartflockAnimationController>("Birds");
            flock = Inactive<ParticleSystem>("Flock");
            flock->main.playOnAwake = false;
            birds->Particles = {flock};
            c->DartflockController = birds;
            sc4 = c;
            child = c;
        } else {
            auto* c = Inactive<KestraniChildAnimationControllerSC5>("Figure", {0, 0, 5});
            jetpack = Inactive<JeckpackAnimationController>("Jetpack");
            c->JeckpackController = jetpack;
            sc5 = c;
            child = c;
        }
        GameObject* node = GameObject::Create("Node");
        node->transform()->SetParent(child->transform(), false);
        animator = child->gameObject()->AddComponent<Animator>();
        // The birds' states exist in scene 4's animator only, matching the controller that has a
        // flock to call.
        animator->SetController(Parsed(ControllerJson(scene == 4)));
        child->AuxAnimator = aux;

        // The target's method is given by name and the number is its argument: a tap here ends in
        // SetAnimationState(1) on the figure, and one on the next action in SetAnimationState(2).
        action1 = Interaction("Action1", {-0.6f, 0, 5}, child, "SetAnimationState", 1);
        action2 = Interaction("Action2", {0.6f, 0, 5}, child, "SetAnimationState", 2);
        hologram = Inactive<HologramEffectController>("SceneRoot");
        std::vector<Ref<EasterEggAnimationController>> props;
        if (scene == 4) {
            auto* arm = Inactive<ArmAnimationControllerSC4>("Arm");
            // The arm needs the figure itself, because tapping it sends the figure a request for
            // the birds.
            arm->AnimationController = sc4;
            auto* necklace = Inactive<NecklaceAnimationControllerSC4>("Necklace");
            auto* puck = Inactive<PuckAnimationControllerSC4>("SecretPuck");
            puck->PuckAnimationController =
                puck->gameObject()->AddComponent<BountyPuckAnimationController>();
            puck->PuckAnimationController->Type = PuckType::Scene;
            // The order matters: `secrets` below follows it index by index, so secrets[0] is the
            // arm in both scenes and secrets[2] the puck.
            props = {arm, necklace, puck};
        } else {
            auto* arm = Inactive<ArmAnimationControllerSC5>("Arm");
            auto* helmet = Inactive<HelmetAnimationControllerSC5>("Helmet");
            brokenPuck = Inactive<PuckAnimationControllerSC5>("SecretPuck");
            brokenPuck->PuckAnimationController =
                brokenPuck->gameObject()->AddComponent<BountyPuckAnimationController>();
            brokenPuck->PuckAnimationController->Type = PuckType::Scene;
            props = {arm, helmet, brokenPuck};
        }
        // A test may build several scenes; without this, secrets[0] to secrets[2] would still be
        // the first build's interactions.
        secrets.clear();
        // Spread along x at -1.2, 0 and 1.2, higher and further back than the two story actions at
        // -0.6 and 0.6, so no two targets share a place.
        for (size_t i = 0; i < props.size(); ++i)
            secrets.push_back(Interaction("Secret" + std::to_string(i),
                                          {-1.2f + 1.2f * static_cast<float>(i), 1.5f, 8},
                                          props[i].get(), "Action"));

        GameObject* f = GameObject::Create("SceneFlow");
        f->transform()->SetParent(Root()->transform(), false);
        // The cast on the first branch gives both branches one type: two pointers to different
        // derived classes have no common type in a conditional, but the second converts to the
        // base by itself.
        SceneFlowManager* flowManager =
            scene == 4 ? static_cast<SceneFlowManager*>(f->AddComponent<SceneFlowManagerSC4>())
                       : f->AddComponent<SceneFlowManagerSC5>();
        flowManager->AnimationControllers = {child};
        flowManager->EasterEggControllers = props;
        flowManager->SceneActions = {action1, action2};
        flowManager->SceneEasterEggs = {secrets[0], secrets[1], secrets[2]};
        flowManager->hologramEffectController = hologram;
        flow45 = flowManager;
        // Switched on last, once the references above are filled in, so that whatever the
        // components look up on waking is there. The two frames let the scene start before a test
        // touches it.
        root_->SetActive(true);
        RunFrames(2);
    }

    // Returns a reference into the storage, not a copy, so a call after a tap sees what the tap
    // wrote. The scenes have separate records.
    Vexo::Storage::ExperienceBase& Record45() {
        auto& data = Storage()->ExperienceData();
        return scene == 4 ? data.experience4 : data.experience5;
    }
    // Ids come in the order the record holds them, not the order they were completed, so a
    // comparison shows which steps are done and not which came first.
    std::vector<std::string> Stored() {
        std::vector<std::string> out;
        for (auto& a : Record45().experienceActions)
            if (a.HasCompleted) out.push_back(a.Id);
        return out;
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    // The result is false when the state does not come within the limit. Callers assert on it,
    // because their next steps assume the figure is already there.
    bool ReachState(const char* name) {
        return RunUntil([&] { return State() == name; }, 400);
    }
    // The states the figure entered, as its controller logged them.
    std::vector<std::string> Entered() const {
        // A line starting "[KestraniChildAnimationController" and containing "] enter StartLoop"
        // yields "StartLoop": the searched piece is 8 characters long, so the name begins 8 after
        // it. Matching the class name at position 1, just past the bracket, takes both scenes'
        // figures and leaves out other controllers' lines.
        std::vector<std::string> out;
        for (const auto& l : log.lines()) {
            const auto at = l.text.find("] enter ");
            if (at != std::string::npos && l.text.find("KestraniChildAnimationController") == 1)
                out.push_back(l.text.substr(at + 8));
        }
        return out;
    }
    // Counts log lines since the last log.Clear(), one per line however often the key occurs in
    // it. The key is matched as a beginning, so a longer key starting the same way would count
    // too.
    size_t Reports(const std::string& key) const {
        size_t n = 0;
        for (const auto& l : log.lines())
            n += l.text.find("OnActionComplete:: " + key) != std::string::npos;
        return n;
    }
    // True when no secret is disabled. A false result therefore says at least one is off, not that
    // all three are.
    bool SecretsOn() const {
        for (auto* s : secrets)
            if (!s->Enabled) return false;
        return true;
    }

    int scene = 4;
    Animator* aux = nullptr;
    // The figure as its base type, for checks shared by both scenes; sc4 and sc5 point to the same
    // figure where a test needs the scene's own methods.
    ChildAnimationController* child = nullptr;
    KestraniChildAnimationControllerSC4* sc4 = nullptr;
    KestraniChildAnimationControllerSC5* sc5 = nullptr;
    FireControllerSC4* fire = nullptr;
    ParticleSystem* fireIn = nullptr;
    DartflockAnimationController* birds = nullptr;
    ParticleSystem* flock = nullptr;
    JeckpackAnimationController* jetpack = nullptr;
    PuckAnimationControllerSC5* brokenPuck = nullptr;
    SceneFlowManager* flow45 = nullptr;
};

TEST_F(ChildStories, BothScenesPlayTheirStatesInOrderAndReportEachStepOnce) {
    for (int s : {4, 5}) {
        SCOPED_TRACE("scene " + std::to_string(s));
        BuildStory(s);
        // Counting starts here, so states and reports logged while the scene was being built stay
        // out of Entered() and Reports().
        log.Clear();
        flow45->SceneStart();
        ASSERT_TRUE(ReachState("StartLoop"));

        Tap(action1);
        // The step is stored at the tap, before the figure has reached the loop that follows.
        EXPECT_EQ(Stored(), (std::vector<std::string>{"Action1"}));
        ASSERT_TRUE(ReachState("Action1Loop"));
        // The loop's entry is what unlocks the next action and the secrets; the extra frame lets
        // that take effect before it is checked.
        RunFrames(1);
        EXPECT_EQ(EnabledActions(), (std::vector<std::string>{"Action2"}));
        EXPECT_TRUE(SecretsOn());

        Tap(action2);
        EXPECT_EQ(Stored(), (std::vector<std::string>{"Action1", "Action2"}));
        // Both taps are stored, yet the story is not complete: the third step has no tap of its
        // own and is stored when FinalLoop is reached.
        EXPECT_FALSE(Record45().isComplete);
        ASSERT_TRUE(ReachState("Action2End"));
        EXPECT_FALSE(SecretsOn()) << "off between the loops";
        ASSERT_TRUE(ReachState("FinalLoop"));
        RunFrames(1);
        EXPECT_EQ(Stored(), (std::vector<std::string>{"Action1", "Action2", "Action3"}));
        EXPECT_TRUE(Record45().isComplete);
        EXPECT_TRUE(child->finalSet);
        EXPECT_TRUE(SecretsOn());
        EXPECT_EQ(Entered(), (std::vector<std::string>{"StartLoop", "Action1", "Action1Loop",
                                                       "Action2", "Action2End", "FinalLoop"}));
        // Six states were entered but there are two unlocks and one completion, so passing through
        // a state does not by itself make a report.
        EXPECT_EQ(Reports("experience.nextUnlocked"), 2u);
        EXPECT_EQ(Reports("experience.complete"), 1u);

        // The prop saw every trigger the figure did, and the cleared ones cleared too.
        EXPECT_EQ(aux->triggerHistory(), animator->triggerHistory());
        // The prop's animator has no transition that could use a trigger up, so one found unset
        // here must have been cleared by a request. On the figure's animator the same check would
        // prove nothing, as its transitions take triggers.
        EXPECT_FALSE(aux->IsTriggerSet("Action1")) << "cleared by the second request";
        EXPECT_TRUE(aux->IsTriggerSet("Action2"));
        child->SetAnimationState(static_cast<int>(AnimationStates::Reset));
        RunFrames(1);
        EXPECT_FALSE(aux->IsTriggerSet("Action2"));
        EXPECT_TRUE(aux->IsTriggerSet("Reset"));
        // The history keeps what was set even after it was cleared, so it shows the order of
        // requests where IsTriggerSet shows what is pending.
        EXPECT_EQ(aux->triggerHistory().back(), "Reset");
        DropScene();
    }
}

TEST_F(ChildStories, TheEndingRestartsTheSceneUnlessARequestComesFirst) {
    for (bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "interrupted" : "left alone");
        BuildStory(5);
        flow45->AutoResetScene = true;
        flow45->SceneStart();
        ASSERT_TRUE(ReachState("StartLoop"));
        Tap(action1);
        ASSERT_TRUE(ReachState("Action1Loop"));
        RunFrames(1);
        Tap(action2);
        ASSERT_TRUE(ReachState("FinalLoop"));
        // Drops the lines from the start of the scene, so that a reset found below can only be the
        // one at the ending.
        log.Clear();
        // Stops half a second short of the timeout, and the one-second run below ends half a
        // second past it. The request in between is thus made while the restart is still pending.
        RunFor(child->TimeOutEndLoop - 0.5);
        if (interrupted) child->SetAnimationState(static_cast<int>(AnimationStates::Start));
        RunFor(1);
        // The reset line must be present when the ending was left alone and absent when a request
        // came first, so one comparison covers both passes.
        EXPECT_EQ(LogText().find("SceneReset:: effect") != std::string::npos, !interrupted)
            << LogText();
        DropScene();
    }
}

TEST_F(ChildStories, SecretsCountOncePerPlaythroughInEitherScene) {
    // Arm, then its neighbour, then the puck; each scene stores them on its own three records.
    struct Case {
        int scene;
        std::vector<std::string> stored;
    };
    // The lists show that three records are filled, not which prop filled which. Elsewhere here
    // scene 4's arm alone stores Action5 and scene 5's puck alone stores Action4, so the ids do
    // not follow the props' order.
    const Case cases[] = {{4, {"Action4", "Action5", "Action6"}},
                          {5, {"Action4", "Action5", "Action6"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        BuildStory(c.scene);
        flow45->SceneStart();
        // Enabled by hand, as the story is not played up to a loop that would do it.
        flow45->EnableEasterEggs();
        strip.clear();
        // Six taps for three messages: the second round repeats secrets already found, which must
        // not be counted again.
        for (int round = 0; round < 2; ++round)
            for (auto* s : secrets) {
                // Enabled before each tap, so a repeated tap is not ignored merely because the
                // secret was off; the count itself has to turn it down.
                s->EnableAction();
                Tap(s);
                RunFrames(2);
            }
        ASSERT_TRUE(RunUntil([&] { return strip.size() >= 3; }, 60));
        // The wait ends at the third message; these extra frames give a wrong fourth one time to
        // appear before the whole list is compared.
        RunFrames(5);
        EXPECT_EQ(strip, (std::vector<std::string>{"Secret found! 1 of 3", "Secret found! 2 of 3",
                                                   "Secret found! 3 of 3"}));
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_FALSE(Record45().isComplete);
        // A new playthrough counts from one again.
        flow45->SceneReset(false);
        // The records from the first playthrough were just checked as stored, and the count still
        // begins at one. Tapping the middle secret shows that the number is the running count and
        // not the prop's position.
        flow45->SceneStart();
        flow45->EnableEasterEggs();
        strip.clear();
        Tap(secrets[1]);
        ASSERT_TRUE(RunUntil([&] { return !strip.empty(); }, 60));
        EXPECT_EQ(strip.front(), "Secret found! 1 of 3");
        DropScene();
    }
}

TEST_F(ChildStories, TheArmCallsTheBirdsWithoutReportingOrTouchingTheEnding) {
    BuildStory(4);
    flow45->SceneStart();
    ASSERT_TRUE(ReachState("StartLoop"));
    Tap(action1);
    ASSERT_TRUE(ReachState("Action1Loop"));
    RunFrames(1);
    // From here on the report counts cover the birds and the ending, not the first action's
    // unlock.
    log.Clear();

    Tap(secrets[0]);  // the arm
    // The request for the birds carries the value Action3, while the trigger it sets is called
    // "Birds". The stored step "Action3" is something else: it belongs to the ending, so finalSet
    // must stay false here.
    EXPECT_EQ(sc4->CurrentState(), AnimationStates::Action3);
    // The figure's trigger may already have been used up by the transition, so either the pending
    // trigger or the new state will do. The prop has no such transition, and its trigger can be
    // checked directly.
    EXPECT_TRUE(animator->IsTriggerSet("Birds") || State() == "Birds");
    EXPECT_TRUE(aux->IsTriggerSet("Birds"));
    EXPECT_FALSE(sc4->finalSet);
    ASSERT_TRUE(ReachState("Birds"));
    EXPECT_FALSE(SecretsOn()) << "the birds' own scene";
    ASSERT_TRUE(ReachState("Action1Loop"));
    RunFrames(1);
    EXPECT_TRUE(SecretsOn()) << "back in the loop: on again";
    EXPECT_EQ(EnabledActions(), (std::vector<std::string>{"Action2"}));
    // Coming back into Action1Loop must not unlock the second action a second time, though the
    // loop is entered anew.
    EXPECT_EQ(Reports("experience.nextUnlocked"), 0u);
    EXPECT_EQ(Reports("experience.secretFound"), 1u);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Action1", "Action5"}));

    Tap(action2);
    ASSERT_TRUE(ReachState("FinalLoop"));
    RunFrames(1);
    ASSERT_TRUE(sc4->finalSet);
    // After the ending: the birds again leave the ending counted once, and the final loop
    // switches the secrets back on although it reports nothing.
    sc4->SetAnimationState(3);
    EXPECT_TRUE(sc4->finalSet);
    ASSERT_TRUE(ReachState("BirdsAgain"));
    RunFrames(1);
    EXPECT_FALSE(SecretsOn());
    ASSERT_TRUE(ReachState("FinalLoop"));
    RunFrames(1);
    EXPECT_TRUE(SecretsOn());
    // The log was last cleared before the birds' first call, so this covers both entries into
    // FinalLoop: the one after Action2 counts and the return from BirdsAgain does not.
    EXPECT_EQ(Reports("experience.complete"), 1u);
    EXPECT_TRUE(Record45().isComplete);
}

TEST_F(ChildStories, AnyOtherRequestResetsTheFireAndDisablingStopsFireAndBirds) {
    BuildStory(4);
    sc4->StartFire();
    RunFrames(2);
    ASSERT_TRUE(fireIn->isPlaying());
    sc4->SetAnimationState(static_cast<int>(AnimationStates::Reset));
    RunFrames(1);
    EXPECT_FALSE(fireIn->isPlaying()) << "the reset puts the fire out at once";

    sc4->StartFire();
    sc4->StartParticle(0);
    RunFrames(2);
    ASSERT_TRUE(fireIn->isPlaying());
    ASSERT_TRUE(flock->isPlaying());
    sc4->gameObject()->SetActive(false);
    // Checked with no frame run in between: the flock stops within the disabling itself. The fire,
    // on an object of its own, goes on running and is given time to slow down.
    EXPECT_FALSE(flock->isPlaying()) << "the birds are gone";
    RunFor(0.5);
    EXPECT_FLOAT_EQ(fireIn->main.simulationSpeed, fire->SimulationSpeedOUT) << "dying down";
}

TEST_F(ChildStories, TheFireLightsInStepsAndResetCancelsWhatIsPending) {
    auto* f = Make<FireControllerSC4>([&](FireControllerSC4* c) {
        for (int i = 0; i < 4; ++i) {
            auto* p =
                GameObject::Create("Flame" + std::to_string(i))->AddComponent<ParticleSystem>();
            p->main.playOnAwake = false;
            c->FireParticlesIN.push_back(p);
            c->FireParticlesOUT.push_back(p);
        }
        GameObject* ground = GameObject::Create("Embers");
        auto* r = ground->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::make_shared<Material>("Unlit/Color"));
        c->GroundRenderer = r;
        auto* loop = GameObject::Create("Loop")->AddComponent<AudioSource>();
        loop->SetClip(Tone("fire"));
        loop->loop = true;
        c->FireLoopAudioSource = loop;
    });
    // One character per emitter in list order, so "1100" means the first two burn and the last two
    // do not.
    auto lit = [&] {
        std::string out;
        for (auto& p : f->FireParticlesIN) out += p->isPlaying() ? '1' : '0';
        return out;
    };
    f->StartFire();
    RunFrames(1);
    EXPECT_EQ(lit(), "1000");
    RunFor(0.21);
    EXPECT_EQ(lit(), "1100");
    // Lit again before the last step: the schedule starts over (the third would have lit by
    // now), the burning ones stay lit.
    f->StartFire();
    // The checks fit a step of about 0.2 s counted from the latest StartFire: the second emitter
    // is due at 0.2, the third at 0.4 and the fourth at 0.6. At 0.3 after the restart two burn,
    // and at 0.75 all four do.
    RunFor(0.3);
    EXPECT_EQ(lit(), "1100");
    RunFor(0.45);
    EXPECT_EQ(lit(), "1111");
    EXPECT_FLOAT_EQ(f->FireParticlesIN[3]->main.simulationSpeed, f->SimulationSpeedIN);
    EXPECT_NEAR(f->FireLoopAudioSource->volume, f->FireAudioVolume, 1e-4);
    RunFor(f->GroundDelay + f->GroundTime);
    EXPECT_FLOAT_EQ(f->GroundRenderer->material()->GetFloat("_Emission"), f->GroundIntensity);

    // Putting it out only slows and shrinks the emitters, one step apart.
    f->StopFire();
    // One frame is enough for the first emitter's step and too short for the second's, so the
    // first is slowed while the second still runs at the lighting speed.
    RunFrames(1);
    EXPECT_FLOAT_EQ(f->FireParticlesIN[0]->main.simulationSpeed, f->SimulationSpeedOUT);
    EXPECT_FLOAT_EQ(f->FireParticlesIN[1]->main.simulationSpeed, f->SimulationSpeedIN);
    RunFor(0.7);
    EXPECT_FLOAT_EQ(f->FireParticlesIN[3]->main.simulationSpeed, f->SimulationSpeedOUT);
    EXPECT_LE(f->FireParticlesIN[3]->main.startSize.max, f->StartSizeMaxOUT);
    EXPECT_EQ(lit(), "1111") << "not stopped without StopOnOUT";
    RunFor(f->FireAudioTimeOut + 0.1);
    EXPECT_FALSE(f->FireLoopAudioSource->isPlaying());
    EXPECT_FLOAT_EQ(f->GroundRenderer->material()->GetFloat("_Emission"), f->GroundIntensity)
        << "the embers glow on until the reset";

    // A reset in the middle of the lighting: nothing lights later.
    f->StopOnOUT = true;
    f->Reset();
    f->StartFire();
    RunFrames(1);
    f->Reset();
    // Longer than the whole lighting schedule, so a step that had survived the reset would have
    // lit its emitter by now.
    RunFor(1);
    EXPECT_EQ(lit(), "0000");
    EXPECT_EQ(f->GroundRenderer->material()->GetFloat("_Emission"), 0);

    f->StartFire();
    RunFor(1);
    f->StopFire();
    RunFrames(1);
    EXPECT_EQ(lit(), "0111") << "StopOnOUT stops each one at its step";
    RunFor(0.65);
    EXPECT_EQ(lit(), "0000");
}

TEST_F(ChildStories, FlocksPlayAndStrikeByIndex) {
    auto* b = Make<DartflockAnimationController>([&](DartflockAnimationController* c) {
        for (int i = 0; i < 3; ++i) {
            auto* p =
                GameObject::Create("Flock" + std::to_string(i))->AddComponent<ParticleSystem>();
            p->main.playOnAwake = false;
            c->Particles.push_back(p);
        }
        auto* cry = GameObject::Create("Cry")->AddComponent<AudioSource>();
        cry->SetClip(Tone("cry"));
        // The lists are of unequal length on purpose of the checks below: three flocks, one cry,
        // two lights. An index is looked up in each list separately and skipped where that list is
        // shorter.
        c->Audio = {cry};
        c->UseLights = true;
        for (int i = 0; i < 2; ++i)
            c->Lights.push_back(GameObject::Create("Flash")->AddComponent<Light>());
        c->ClearParticles = true;
    });
    auto playing = [&] {
        std::string out;
        for (auto& p : b->Particles) out += p->isPlaying() ? '1' : '0';
        return out;
    };
    // Puts the flocks and lights into a known dark state, so the later check that the first light
    // is off shows that Stop(1) left it alone.
    b->Reset();
    b->Play(1);
    EXPECT_EQ(playing(), "010");
    b->Play(2);
    // There is no eighth flock: an index past the end is ignored and those already playing go on.
    b->Play(7);
    EXPECT_EQ(playing(), "011");

    // Stop is the strike: it ends the flock with that index, sounds its cry if it has one and
    // flashes its light if it has one.
    b->Stop(1);
    EXPECT_EQ(playing(), "001");
    EXPECT_FALSE(b->Audio[0]->isPlaying()) << "only the first flock has a cry";
    EXPECT_TRUE(b->Lights[1]->enabled());
    // The flash rises over LightTimeIn, then falls over LightTimeOut and is switched off. The
    // small extra times carry each check past the end of its phase, and the tolerance allows for
    // the fall having just begun.
    RunFor(b->LightTimeIn + 0.02);
    EXPECT_NEAR(b->Lights[1]->intensity, b->LightIntensity, 0.05);
    EXPECT_FALSE(b->Lights[0]->enabled());
    RunFor(b->LightTimeOut + 0.05);
    EXPECT_FALSE(b->Lights[1]->enabled());
    EXPECT_EQ(b->Lights[1]->intensity, 0);

    // The first flock was not playing, yet its cry sounds: the strike does not depend on the flock
    // being in the air.
    b->Stop(0);
    EXPECT_TRUE(b->Audio[0]->isPlaying());
    b->Stop(2);  // no light of its own
    b->Stop(9);
    b->Play(0);
    b->Reset();
    EXPECT_EQ(playing(), "000");
    EXPECT_FALSE(b->Audio[0]->isPlaying());
    for (auto& l : b->Lights) {
        EXPECT_FALSE(l->enabled());
        EXPECT_EQ(l->intensity, 0);
    }
}

TEST_F(ChildStories, TheJetpackTurnsOnOffAndResetsFromTheFigure) {
    BuildStory(5);
    ParticleSystem* flame = nullptr;
    ParticleSystem* dust = nullptr;
    FireLightEffect* glow = nullptr;
    AudioSource* roar = nullptr;
    {
        flame = GameObject::Create("Flame")->AddComponent<ParticleSystem>();
        dust = GameObject::Create("Dust")->AddComponent<ParticleSystem>();
        for (auto* p : {flame, dust}) p->Stop();
        GameObject* l = GameObject::Create("JetLight");
        // The object stays inactive until the light has intensity 0 and the effect is attached, so
        // the effect wakes with a dark light already beside it.
        l->SetActive(false);
        l->AddComponent<Light>()->intensity = 0;
        glow = l->AddComponent<FireLightEffect>();
        l->SetActive(true);
        roar = GameObject::Create("Roar")->AddComponent<AudioSource>();
        roar->SetClip(Tone("roar"));
        roar->loop = true;
        roar->volume = 0;
        // Filled in after BuildStory has woken the jetpack, so these lists have to be read when an
        // event arrives rather than remembered from waking.
        jetpack->JetpackParticles = {flame};
        jetpack->DustParticles = {dust};
        jetpack->Lights = {glow};
        jetpack->ActionAudioSource = roar;
    }
    // Each step as the flight's animation events call it.
    struct Step {
        const char* event;
        bool flame, dust, sound;
        float light, volume;
    };
    const float on = jetpack->AudioVolume;
    // Each row gives what must hold once the fades are over. StopDust may touch nothing but the
    // dust, and the last row shows that the jetpack starts again after a stop and leaves it
    // running for the reset below.
    const Step steps[] = {{"StartJeckpack", true, true, true, 1, on},
                          {"StopDust", true, false, true, 1, on},
                          {"StopJeckpack", false, false, false, 0, 0},
                          {"StartJeckpack", true, true, true, 1, on}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.event);
        // Called by name through the registry, as an animation event names its method in text.
        // Renaming a method breaks this at run time and not when compiling, hence the assertion.
        ASSERT_TRUE(TypeRegistry::Instance().Invoke(sc5, s.event, nullptr));
        // Waits out the longest of the three fades plus a tenth of a second, so the exact levels
        // in the row can be expected whichever fade was running.
        RunFor(std::max(
                   {jetpack->FadeLightTime, jetpack->AudioFadeInTime, jetpack->AudioFadeOutTime}) +
               0.1);
        EXPECT_EQ(flame->isPlaying(), s.flame);
        EXPECT_EQ(dust->isPlaying(), s.dust);
        EXPECT_EQ(roar->isPlaying(), s.sound);
        EXPECT_EQ(glow->State, s.light > 0 ? LightState::On : LightState::Off);
        if (s.light > 0)  // flickering round its level again
            EXPECT_GT(glow->lightObject->intensity, 0.5f);
        else
            EXPECT_EQ(glow->lightObject->intensity, 0);
        EXPECT_NEAR(roar->volume, s.volume, 1e-3);
    }
    ASSERT_TRUE(roar->isPlaying());
    ASSERT_TRUE(TypeRegistry::Instance().Invoke(sc5, "ResetJeckpack", nullptr));
    // Two frames and no waiting for a fade, which is what separates a reset from StopJeckpack.
    RunFrames(2);
    EXPECT_FALSE(roar->isPlaying()) << "a reset in mid-flight silences it";
    EXPECT_FALSE(flame->isPlaying());
    EXPECT_FALSE(dust->isPlaying());
    EXPECT_EQ(glow->lightObject->intensity, 0) << "dark at once";
}

TEST_F(ChildStories, TheBrokenPuckSparksFlickersOpenAndClosesAgain) {
    BuildStory(5);
    auto* sparks = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    sparks->Stop();
    auto* fizz = GameObject::Create("Fizz")->AddComponent<AudioSource>();
    fizz->SetClip(Tone("fizz"));
    brokenPuck->IsBroken = true;
    brokenPuck->TryToopenOnFail = true;
    brokenPuck->PuckParticles = {sparks};
    brokenPuck->ActionAudioSource = fizz;
    BountyPuckAnimationController* lid = brokenPuck->PuckAnimationController.get();
    flow45->SceneStart();
    flow45->EnableEasterEggs();
    RunFrames(1);

    // The second pass shows that a broken puck can be tried again after falling shut; the single
    // stored step and single report below show that it still counts once.
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        brokenPuck->Action();
        EXPECT_TRUE(sparks->isPlaying());
        EXPECT_TRUE(fizz->isPlaying());
        EXPECT_EQ(lid->State(), HologramAnimationState::Open);
        // The delay is bracketed from both sides: a tenth of a second before its end the lid is
        // still open, and 0.2 s later, a tenth past it, the lid is shut.
        RunFor(brokenPuck->TimeFailDelay - 0.1);
        EXPECT_EQ(lid->State(), HologramAnimationState::Open);
        RunFor(0.2);
        EXPECT_EQ(lid->State(), HologramAnimationState::Close) << "it fails and falls shut";
    }
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Action4"}));
    EXPECT_EQ(Reports("experience.secretFound"), 1u);

    brokenPuck->Reset();
    EXPECT_FALSE(sparks->isPlaying());
    // Stopping an emitter alone would let living particles fade out by themselves; a count of zero
    // means the reset removed those too.
    EXPECT_EQ(sparks->particleCount(), 0);
    EXPECT_FALSE(fizz->isPlaying());
    EXPECT_FALSE(brokenPuck->MessageUpdated());

    // Mended, it opens and stays open until tapped again.
    brokenPuck->IsBroken = false;
    brokenPuck->Action();
    RunFor(1);
    EXPECT_EQ(lid->State(), HologramAnimationState::Open);
    brokenPuck->Action();
    EXPECT_EQ(lid->State(), HologramAnimationState::Close);
}

TEST_F(ChildStories, EachLookGivesItsAmbientLoopAndTheCliffMovesItsSecondaryLight) {
    for (TimeType when : {TimeType::Day, TimeType::Night}) {
        for (int s : {4, 5}) {
            SCOPED_TRACE(std::string(NameOf(when, kTimeTypeNames)) + " scene " + std::to_string(s));
            // Chosen before the flow exists, because the look is picked when the scene wakes
            // below.
            daytime = when;
            auto* ambient = Inactive<AudioSource>("Ambient");
            // Turned off first, so finding it on later shows that the flow set it along with the
            // clip.
            ambient->loop = false;
            auto* audio = Inactive<Controllers::SceneAudioController>("Audio");
            audio->AudioAmbientSources = {ambient};
            const auto dayClip = Tone("day"), nightClip = Tone("night");
            Transform* dayAt = Inactive<Transform>("DaySpot", {1, 2, 3});
            Transform* nightAt = Inactive<Transform>("NightSpot", {-1, 4, 0});
            Light* second = Inactive<Light>("Second");
            // Returns scene 4's type for both scenes, which works because scene 5's config derives
            // from it. The downcasts further down are valid because with s equal to 5 this made
            // SceneConfigSC5 objects.
            auto config = [&](const char* name, std::shared_ptr<const AudioClip> clip,
                              Transform* at, float angle) -> SceneConfigSC4* {
                if (s == 4) {
                    auto* c = Inactive<SceneConfigSC4>(name);
                    c->EnvironmentAudio = clip;
                    return c;
                }
                auto* c = Inactive<SceneConfigSC5>(name);
                c->EnvironmentAudio = clip;
                c->SecundaryLightTransform = at;
                c->SecundaryLightAngle = angle;
                // The intensity is derived from the angle so that day and night differ in both: 70
                // gives 0.7 and 40 gives 0.4, the values expected at the end.
                c->SecundaryLightIntensity = angle / 100;
                return c;
            };
            SceneConfigSC4* day = config("Day", dayClip, dayAt, 70);
            SceneConfigSC4* night = config("Night", nightClip, nightAt, 40);
            GameObject* go = GameObject::Create("SceneFlow");
            go->transform()->SetParent(Root()->transform(), false);
            if (s == 4) {
                auto* f = go->AddComponent<SceneFlowManagerSC4>();
                f->sceneConfigDay = day;
                f->sceneConfigNight = night;
                f->SceneAudioController = audio;
            } else {
                auto* f = go->AddComponent<SceneFlowManagerSC5>();
                f->sceneConfigDay = static_cast<SceneConfigSC5*>(day);
                f->sceneConfigNight = static_cast<SceneConfigSC5*>(night);
                f->SceneAudioController = audio;
                f->secundaryLight = second;
            }
            // Waking the scene is enough to apply the look; SceneStart is not called in this test.
            root_->SetActive(true);
            RunFrames(2);
            const bool isNight = when == TimeType::Night;
            EXPECT_EQ(ambient->clip, isNight ? nightClip : dayClip);
            EXPECT_TRUE(ambient->loop);
            if (s == 5) {
                EXPECT_EQ(second->transform()->position(), (isNight ? nightAt : dayAt)->position());
                EXPECT_EQ(second->spotAngle, isNight ? 40 : 70);
                EXPECT_FLOAT_EQ(second->intensity, isNight ? 0.4f : 0.7f);
            }
            DropScene();
        }
    }
}

}  // namespace
