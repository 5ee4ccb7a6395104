/*
 * Turns one StoryScene row into a playable scene, so the same test body can run against all three.
 * Build copies the row, generates an animator controller from it, creates the figure and props for
 * that scene number, then wires the actions, secrets and flow manager the same way for each. The
 * root goes active only after those references are assigned, so a new reference belongs before
 * that step. After Build a test calls SceneStart, taps, and waits with InState, while SceneRecord,
 * Done and SecretsOn read back what the scene stored or switched.
 */
#pragma once
// Stand-ins for the three story scenes on the manual clock: a figure with the scene's story
// controller and an animator whose states and triggers carry the scene's names (each state one
// second long), two story actions, the scene's three secret props on their interactions, and
// the scene's flow manager. Scene 2's pram is a second animator with the same states.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "src/experience/Scene2Controllers.h"
#include "src/experience/Scene3Controllers.h"
#include "src/experience/SceneFlowManagerSC3.h"
#include "tests/src/experience/StoryFixture.h"

namespace story {

// Controller links the states in the order of these lists, and the tests walk the same lists to
// know what to expect. Both state lists need at least one entry, because Controller calls front()
// on each.
struct StoryScene {
    int number;
    std::string action1Trigger;
    std::vector<std::string> action1States;  // entered in order after the first action
    std::string loop;                        // where the figure waits for the second
    std::string action2Trigger;
    std::vector<std::string> action2States;  // then on to "FinalLoop"
    std::string leavesSecretsAlone;          // empty when every other state disables them
};

// Played through, this row gives StartLoop, PreScan, ScanLoop, Scan, ArmDownToEnd, FinalLoop. A
// trigger and the state it leads to may share a name, since parameters and states are separate
// lists in the controller.
inline const StoryScene kScene1{
    1, "PreScan", {"PreScan"}, "ScanLoop", "Scan", {"Scan", "ArmDownToEnd"}, "ArmDownToEnd"};
inline const StoryScene kScene2{2, "Up", {"Up"}, "PramLoop", "Open", {"Open"}, ""};
inline const StoryScene kScene3{3, "Up", {"Up"}, "CupLoop", "Sip", {"Sip", "Return"}, "Return"};

class StoryScenes : public StoryFixture {
protected:
    // The scene's animator: the start loop, the first action's states, the waiting loop, the
    // second action's states, the final loop, and "Reset" from anywhere back to the start.
    static std::shared_ptr<AnimatorController> Controller(const StoryScene& s) {
        Json states = Json::array();
        // Appends to states by reference, so the order of the calls below is the order of the
        // states. Each state gets the same behaviour entry; only the name, looping and transitions
        // differ.
        auto add = [&](const std::string& name, bool loop, Json transitions) {
            states.push_back(
                {{"name", name},
                 {"loop", loop},
                 {"behaviours", Json::array({{{"type", "CharacterAnimationBehaviour"}}})},
                 {"transitions", transitions}});
        };
        // A single transition that waits for a trigger and has no exit time, used where a loop has
        // to hold until a tap.
        auto on = [](const std::string& trigger, const std::string& to) {
            return Json::array(
                {{{"to", to}, {"conditions", Json::array({{{"parameter", trigger}}})}}});
        };
        // A single transition with no condition, taken at exit time 1. The clips attached below
        // last one second, so that is the end of the clip.
        auto after = [](const std::string& to) {
            return Json::array({{{"to", to}, {"hasExitTime", true}, {"exitTime", 1}}});
        };
        add("StartLoop", true, on(s.action1Trigger, s.action1States.front()));
        // Each state leads to the next one and the last leads to the waiting loop. With the single
        // state "Up", i + 1 is 1, which is not below the size 1, so "Up" goes straight to the
        // loop.
        for (size_t i = 0; i < s.action1States.size(); ++i)
            add(s.action1States[i], false,
                after(i + 1 < s.action1States.size() ? s.action1States[i + 1] : s.loop));
        add(s.loop, true, on(s.action2Trigger, s.action2States.front()));
        // The same chain, ending in the final loop. For scene 3, "Sip" at i = 0 leads to "Return",
        // and "Return" at i = 1 leads to "FinalLoop".
        for (size_t i = 0; i < s.action2States.size(); ++i)
            add(s.action2States[i], false,
                after(i + 1 < s.action2States.size() ? s.action2States[i + 1] : "FinalLoop"));
        // It has no transitions of its own, so only the any-state "Reset" leads out of it.
        add("FinalLoop", true, Json::array());
        add("Reset", false, after("StartLoop"));
        Json params = Json::array();
        // The triggers named in the conditions above have to be declared here. The literals are
        // spelled as std::string because a braced list in a range-for needs a single element type.
        for (const std::string& t :
             {std::string("StartLoop"), s.action1Trigger, s.action2Trigger, std::string("Reset")})
            params.push_back({{"name", t}, {"type", "Trigger"}});
        const Json doc = {
            {"parameters", params},
            {"layers",
             Json::array(
                 {{{"name", "Base"},
                   {"defaultState", "StartLoop"},
                   {"states", states},
                   {"anyStateTransitions",
                    Json::array({{{"to", "Reset"},
                                  {"canTransitionToSelf", false},
                                  {"conditions", Json::array({{{"parameter", "Reset"}}})}}})}}})}};
        auto parsed = AnimatorController::Parse(doc.dump(), "story.controller.json");
        EXPECT_EQ(parsed.error(), "");
        auto controller = *parsed;
        // The JSON names no clips, so they are attached after parsing. The loop takes each state
        // by reference; a copy would leave the controller's own states without clips.
        for (AnimatorState& state : controller->layers[0].states) state.clip = Hold(state.name, 1);
        return controller;
    }

    // Each call makes its own clip of 8000 equal samples, so a test can tell which sound a source
    // holds by comparing clips.
    static std::shared_ptr<const AudioClip> Tone(const std::string& name) {
        return AudioClip::Create(name, 1, 8000, std::vector<float>(8000, 0.1f)).value();
    }

    // One test may call this for several scenes in turn, dropping the scene in between. The scene
    // member is set first because SceneRecord and PlayToTheEnding choose by it later.
    void Build(const StoryScene& s) {
        scene = s;
        auto controller = Controller(s);
        GameObject* go = nullptr;
        // Each branch must leave story set and exactly three props, which the shared wiring below
        // indexes as 0 to 2. The typed pointers exist for the tests that reach into one scene's
        // parts.
        switch (s.number) {
            case 1: {
                auto* c = Inactive<KestraniAnimationControllerSC1>("Figure", {0, 0, 5});
                story = c;
                arm = Inactive<ArmAnimationControllerSC1>("Arm");
                puckProp = Inactive<PuckAnimationControllerSC1>("SecretPuck");
                steps = Inactive<StepsAnimationControllerSC1>("Steps");
                props = {arm, puckProp, steps};
                break;
            }
            case 2: {
                child2 = Inactive<KestraniChildAnimationControllerSC2>("Figure", {0, 0, 5});
                story = child2;
                pram = Inactive<Animator>("Pram");
                pram->SetController(controller);
                child2->AuxAnimator = pram;
                child2->ActionAudioSource = child2->gameObject()->AddComponent<AudioSource>();
                child2->LoopAudioSource = pram->gameObject()->AddComponent<AudioSource>();
                // With this off, a loop sound heard in a test was started by the controller and
                // not by the source waking up.
                child2->LoopAudioSource->playOnAwake = false;
                child2->LoopAudioSource->clip = Tone("loop");
                child2->UpAudio = Tone("up");
                child2->OpenAudio = Tone("open");
                arm2 = Inactive<ArmAnimationControllerSC2>("Arm");
                detonator = Inactive<DetonatorAnimationControllerSC2>("Detonator");
                detonator->audioSource = detonator->gameObject()->AddComponent<AudioSource>();
                detonator->DetonatorLight = detonator->gameObject()->AddComponent<LightEffects>();
                detonator->LoopAudio = Tone("beeping");
                detonator->DeactivateAudio = Tone("off");
                child2->DetonatorController = detonator;
                puck2 = Inactive<PuckAnimationControllerSC2>("SecretPuck");
                puck2->PuckAnimationController =
                    puck2->gameObject()->AddComponent<BountyPuckAnimationController>();
                puck2->PuckAnimationController->Type = PuckType::Scene;
                props = {arm2, detonator, puck2};
                break;
            }
            // Takes every number other than 1 and 2. The choice of flow manager below and
            // SceneRecord fall through to scene 3 in the same way, so a further scene has to be
            // added in all three places.
            default: {
                child3 = Inactive<ChildAnimationControllerSC3>("Figure", {0, 0, 5});
                story = child3;
                child3->ActionAudioSource = child3->gameObject()->AddComponent<AudioSource>();
                child3->SipAudio = Tone("sip");
                fobProp = Inactive<FobAnimationControllerSC3>("Fob");
                fobProp->audioSource = fobProp->gameObject()->AddComponent<AudioSource>();
                fobProp->FobLight = fobProp->gameObject()->AddComponent<LightEffects>();
                fobProp->audioSource->clip = Tone("hum");
                puck3 = Inactive<PuckAnimationControllerSC3>("SecretPuck");
                puck3->PuckAnimationController =
                    puck3->gameObject()->AddComponent<BountyPuckAnimationController>();
                puck3->PuckAnimationController->Type = PuckType::Scene;
                // This is the spot the third secret would get below, xs[2] = 1.2 at height 1.5 and
                // depth 8, so the water keeps to the same row.
                water = Inactive<WaterAnimationControllerSC3>("Water", {1.2f, 1.5f, 8});
                props = {fobProp, puck3, water};
                break;
            }
        }
        go = story->gameObject();
        GameObject* node = GameObject::Create("Node");
        node->transform()->SetParent(go->transform(), false);
        animator = go->AddComponent<Animator>();
        animator->SetController(controller);
        story->animator = animator;

        // Both actions call the same method and differ only in the argument, 1 or 2. They stand
        // 0.6 to either side of the figure at the same depth.
        action1 = Interaction("Action1", {-0.6f, 0, 5}, story, "SetAnimationState", 1);
        action2 = Interaction("Action2", {0.6f, 0, 5}, story, "SetAnimationState", 2);
        // The loop below appends, so without this a second Build would keep the previous scene's
        // interactions in front. The props need no clearing because each branch assigns the whole
        // list.
        secrets.clear();
        const float xs[] = {-1.2f, 0, 1.2f};
        for (size_t i = 0; i < 3; ++i) {
            EasterEggAnimationController* prop = props[i];
            if (prop == water) {
                // The water's own interaction sits on its collider.
                auto* box = water->gameObject()->AddComponent<BoxCollider>();
                box->size = {1, 0.1f, 1};
                box->isTrigger = true;
                auto* i3 = water->gameObject()->AddComponent<InteractionController>();
                // Wires by hand the tap that the other props get through Interaction: target,
                // method name and no argument.
                i3->OnTapEvent.calls.push_back({water, "Action", nullptr});
                water->interactionController = i3;
                secrets.push_back(i3);
            } else {
                secrets.push_back(
                    Interaction("Secret" + std::to_string(i), {xs[i], 1.5f, 8}, prop, "Action"));
            }
        }
        hologram = Inactive<HologramEffectController>("SceneRoot");
        GameObject* f = GameObject::Create("SceneFlow");
        // Parented before the manager is added, so the manager sits under the root that is
        // activated at the end.
        f->transform()->SetParent(Root()->transform(), false);
        if (s.number == 1)
            sceneFlow = f->AddComponent<SceneFlowManagerSC1>();
        else if (s.number == 2)
            sceneFlow = f->AddComponent<SceneFlowManagerSC2>();
        else
            sceneFlow = f->AddComponent<SceneFlowManagerSC3>();
        sceneFlow->AnimationControllers = {story};
        sceneFlow->EasterEggControllers = {props[0], props[1], props[2]};
        sceneFlow->SceneActions = {action1, action2};
        // The secrets are in the same order as the props above, so index i means the same prop in
        // both lists.
        sceneFlow->SceneEasterEggs = {secrets[0], secrets[1], secrets[2]};
        sceneFlow->hologramEffectController = hologram;
        root_->SetActive(true);
        RunFrames(2);
    }

    Vexo::Storage::ExperienceBase& SceneRecord() {
        auto& all = Storage()->ExperienceData();
        return scene.number == 1 ? all.experience1
                                 : (scene.number == 2 ? all.experience2 : all.experience3);
    }
    // An unknown id gives false just like an unfinished action, so a misspelt id would pass an
    // EXPECT_FALSE.
    bool Done(const char* id) {
        for (auto& a : SceneRecord().experienceActions)
            if (a.Id == id) return a.HasCompleted;
        return false;
    }
    // True only when all three are on. A false result shows that at least one is off, not that all
    // are.
    bool SecretsOn() const {
        for (auto* s : secrets)
            if (!s->Enabled) return false;
        return true;
    }
    // This runs frames until the state is reached or the limit of 200 runs out, so it moves the
    // scene on and is no plain query.
    bool InState(const std::string& name) {
        return RunUntil([&] { return animator->GetCurrentAnimatorStateInfo(0).name == name; }, 200);
    }
    // From the start to the final loop by tap.
    void PlayToTheEnding() {
        // Starts the scene itself, even if the test has already done so. The single frame after
        // the waiting loop lets the second action become enabled before it is tapped.
        sceneFlow->SceneStart();
        ASSERT_TRUE(InState("StartLoop"));
        Tap(action1);
        ASSERT_TRUE(InState(scene.loop));
        RunFrames(1);
        Tap(action2);
        ASSERT_TRUE(InState("FinalLoop"));
        RunFrames(1);
    }

    StoryScene scene = kScene1;
    CharacterAnimationController* story = nullptr;
    SceneFlowManager* sceneFlow = nullptr;
    std::vector<EasterEggAnimationController*> props;
    KestraniChildAnimationControllerSC2* child2 = nullptr;
    Animator* pram = nullptr;
    ArmAnimationControllerSC2* arm2 = nullptr;
    DetonatorAnimationControllerSC2* detonator = nullptr;
    PuckAnimationControllerSC2* puck2 = nullptr;
    ChildAnimationControllerSC3* child3 = nullptr;
    FobAnimationControllerSC3* fobProp = nullptr;
    PuckAnimationControllerSC3* puck3 = nullptr;
    WaterAnimationControllerSC3* water = nullptr;
};

}  // namespace story
