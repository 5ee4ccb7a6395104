/*
 * Builds a small story scene around one flow manager and lets tests play it by touch or by
 * walking. The constructor sets up what outlives a scene: the local time, the stored record, the
 * SceneManager with its recorded messages, and the camera. BuildScene then creates the figure,
 * interactions, props and flow under one sleeping root, wires them, and wakes that root last. A
 * test must build before it taps or reads the flow, and must call DropScene before it builds
 * again.
 */
#pragma once
// A small scene-1 stand-in on the manual clock: a camera with a body, a figure whose animator
// has scene 1's state and trigger names, two story actions and three secrets with colliders,
// the secret props and a hologram, all wired to one SceneFlowManagerSC1.
#include <chrono>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Input.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/PuckAnimation.h"
#include "src/experience/SceneFlowManagerSC1.h"
#include "src/experience/TerrainAnimationController.h"
#include "src/menu/SceneManager.h"
#include "src/ui/LocalClock.h"
#include "tests/src/localization/LocaleFixture.h"

namespace story {

using namespace Vexo::Kestrani;

// Scene 1's animator: "PreScan" leads into the waiting loop, "Scan" through "ArmDownToEnd"
// into the final loop, "Reset" back to the start.
inline const char* kScene1Controller = R"({
  "parameters": [{"name": "StartLoop", "type": "Trigger"}, {"name": "PreScan", "type": "Trigger"},
                 {"name": "Scan", "type": "Trigger"}, {"name": "Reset", "type": "Trigger"}],
  "layers": [{"name": "Base", "defaultState": "StartLoop",
    "states": [
      {"name": "StartLoop", "loop": true, "behaviours": [{"type": "CharacterAnimationBehaviour"}],
       "transitions": [{"to": "PreScan", "conditions": [{"parameter": "PreScan"}]}]},
      {"name": "PreScan", "behaviours": [{"type": "CharacterAnimationBehaviour"}],
       "transitions": [{"to": "ScanLoop", "hasExitTime": true, "exitTime": 1}]},
      {"name": "ScanLoop", "loop": true, "behaviours": [{"type": "CharacterAnimationBehaviour"}],
       "transitions": [{"to": "Scan", "conditions": [{"parameter": "Scan"}]}]},
      {"name": "Scan", "behaviours": [{"type": "CharacterAnimationBehaviour"}],
       "transitions": [{"to": "ArmDownToEnd", "hasExitTime": true, "exitTime": 1}]},
      {"name": "ArmDownToEnd", "behaviours": [{"type": "CharacterAnimationBehaviour"}],
       "transitions": [{"to": "FinalLoop", "hasExitTime": true, "exitTime": 1}]},
      {"name": "FinalLoop", "loop": true, "behaviours": [{"type": "CharacterAnimationBehaviour"}]},
      {"name": "Reset", "behaviours": [{"type": "CharacterAnimationBehaviour"}],
       "transitions": [{"to": "StartLoop", "hasExitTime": true, "exitTime": 1}]}],
    "anyStateTransitions": [{"to": "Reset", "canTransitionToSelf": false, "conditions": [{"parameter": "Reset"}]}]}]})";

// Makes a clip that lasts the given time but moves nothing: two keys, at 0 and at length, each
// with the same zero translation of three values. The animator's timing can then be tested without
// any pose data.
inline std::shared_ptr<AnimationClip> Hold(const std::string& name, float length) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    AnimationChannel c;
    c.path = "Node";
    c.property = AnimatedProperty::Translation;
    c.times = {0, length};
    c.values = {0, 0, 0, 0, 0, 0};
    clip->channels.push_back(c);
    clip->RecalculateLength();
    return clip;
}

class StoryFixture : public LocaleFixture {
protected:
    StoryFixture() {
        static bool once = [] {
            RegisterAppTypes();
            return true;
        }();
        (void)once;
        // The scene reads the phone's clock when it wakes: noon by day, ten at night.
        Vexo::Util::LocalClock::now = [this] {
            using namespace std::chrono;
            // The lambda reads daytime when it is called, so a test that wants night must set the
            // field before BuildScene. The function is global and keeps a pointer to this fixture,
            // which is why the destructor clears it.
            return local_days{year{2026} / 12 / 24} + hours{daytime == TimeType::Night ? 22 : 12};
        };
        Storage();  // the stored record, in this test's data folder
        scenes = Make<SceneManager>();
        // Both kinds of message land in one list in the order they were raised. A prompt is stored
        // with a prefix, so "look up" becomes "hint: look up" and can be told from a plain
        // message.
        scenes->onAction += [this](std::string text, Vexo::Storage::ExperienceAction,
                                   Vexo::Storage::ExperienceBase) { strip.push_back(text); };
        scenes->onMessage += [this](std::string text, bool prompt) {
            strip.push_back((prompt ? "hint: " : "") + text);
        };

        GameObject* cam = GameObject::Create("ARCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        body = cam->AddComponent<SphereCollider>();
        body->radius = 0.2f;
        // The interactions carry trigger boxes without a Rigidbody. Trigger events need one on at
        // least one side, so the camera has it, and walking into a box can then be noticed.
        cam->AddComponent<Rigidbody>();
    }
    ~StoryFixture() override { Vexo::Util::LocalClock::now = nullptr; }

    // Every object of the scene sits under one root that wakes them together, as an
    // instantiated pack does.
    GameObject* Root() {
        if (!root_) {
            root_ = GameObject::Create("Scene");
            root_->SetActive(false);
        }
        return root_;
    }
    // Destroys the scene so a table case can build a fresh one.
    void DropScene() {
        // Only the root and the pending list are reset. The other scene pointers, such as figure
        // and flow, still hold the destroyed objects until BuildScene assigns them again.
        if (root_) Destroy(root_);
        root_ = nullptr;
        pending.clear();
        RunFrames(1);
    }
    GameObject* root_ = nullptr;

    // The object's own flag stays on and it sleeps only because the root is off. Components can
    // thus be added and wired in any order before the wake; called after BuildScene, this would
    // make an object that is awake at once.
    template <class T>
    T* Inactive(const std::string& name, glm::vec3 at = glm::vec3(0)) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(Root()->transform(), false);
        go->transform()->SetPosition(at);
        pending.push_back(go);
        return go->AddComponent<T>();
    }

    // The same call goes into the tap event and the trigger event, so touching the box and walking
    // into it reach the same method. The 1-unit box spans half a unit each way: Action1 at x -0.6
    // covers -1.1 to -0.1 and Action2 covers 0.1 to 1.1, so they do not overlap.
    InteractionController* Interaction(const std::string& name, glm::vec3 at, Object* target,
                                       const std::string& method, Json argument = nullptr) {
        auto* i = Inactive<InteractionController>(name, at);
        auto* box = i->gameObject()->AddComponent<BoxCollider>();
        box->size = {1, 1, 1};
        box->isTrigger = true;
        i->OnTapEvent.calls.push_back({target, method, argument});
        i->OnTriggerEnterEvent.calls.push_back({target, method, argument});
        return i;
    }

    // Builds the scene; `tune` may change the flow manager and the interactions before wake.
    void BuildScene(const std::function<void()>& tune = {}) {
        auto parsed = AnimatorController::Parse(kScene1Controller, "scene1.controller.json");
        // A failed ASSERT leaves only BuildScene, not the test that called it, so the scene
        // pointers would then still be unset.
        ASSERT_EQ(parsed.error(), "");
        auto controller = *parsed;
        // Clips are given out by index, so this list must keep the order of the states in the
        // controller text.
        const char* names[] = {"StartLoop",    "PreScan",   "ScanLoop", "Scan",
                               "ArmDownToEnd", "FinalLoop", "Reset"};
        // Each clip lasts 1 s and an exit time of 1 means its end, so Scan followed by
        // ArmDownToEnd reaches FinalLoop after about 2 s.
        for (size_t i = 0; i < 7; ++i) controller->layers[0].states[i].clip = Hold(names[i], 1);

        figure = Inactive<KestraniAnimationControllerSC1>("Figure", {0, 0, 5});
        // The name has to match the channel path used in Hold, which is looked up below the
        // animator's object.
        GameObject* node = GameObject::Create("Node");
        node->transform()->SetParent(figure->transform(), false);
        animator = figure->gameObject()->AddComponent<Animator>();
        animator->SetController(controller);
        fob = figure->gameObject()->AddComponent<LightEffects>();
        figure->FobLight = fob;

        arm = Inactive<ArmAnimationControllerSC1>("Arm");
        puckProp = Inactive<PuckAnimationControllerSC1>("SecretPuck");
        puckProp->PuckAnimationController =
            puckProp->gameObject()->AddComponent<BountyPuckAnimationController>();
        puckProp->PuckAnimationController->Type = PuckType::Scene;
        steps = Inactive<StepsAnimationControllerSC1>("Steps");

        action1 = Interaction("Action1", {-0.6f, 0, 5}, figure, "SetAnimationState", 1);
        action2 = Interaction("Action2", {0.6f, 0, 5}, figure, "SetAnimationState", 2);
        // The secrets stand behind and above the actions. Seen from the origin, the line to a
        // secret at height 1.5 and depth 8 passes depth 5 at about 0.94, clear of the action
        // boxes, which end at 0.5.
        secrets = {Interaction("SecretArm", {-1.2f, 1.5f, 8}, arm, "Action"),
                   Interaction("SecretPuck", {0, 1.5f, 8}, puckProp, "Action"),
                   Interaction("SecretSteps", {1.2f, 1.5f, 8}, steps, "Action")};
        hologram = Inactive<HologramEffectController>("SceneRoot");
        terrain = Inactive<TerrainAnimationController>("Terrain");

        GameObject* go = GameObject::Create("SceneFlow");
        go->transform()->SetParent(Root()->transform(), false);
        flow = go->AddComponent<SceneFlowManagerSC1>();
        flow->AnimationControllers = {figure};
        flow->EasterEggControllers = {arm, puckProp, steps};
        flow->SceneActions = {action1, action2};
        flow->SceneEasterEggs = {secrets[0], secrets[1], secrets[2]};
        flow->hologramEffectController = hologram;
        flow->TerrainController = terrain;
        if (tune) tune();
        // The wake comes after tune and all the wiring, so components that read their references
        // on waking find them set.
        root_->SetActive(true);
        RunFrames(2);
    }

    // A touch that begins over the world point and ends a frame later.
    void TapAt(glm::vec3 world) {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        InputSystem::InjectTouch(0, TouchPhase::Began, glm::vec2(screen));
        RunFrames(1);
        // The touch ends at the point where it began, with a frame between the two phases, so each
        // is seen in its own frame and there is no movement to read as a drag.
        InputSystem::InjectTouch(0, TouchPhase::Ended, glm::vec2(screen));
        RunFrames(1);
    }
    void Tap(Component* c) { TapAt(c->transform()->position()); }

    // Walks the camera's body to a point (a fixed step or two passes).
    void WalkTo(glm::vec3 at) {
        camera->transform()->SetPosition(at);
        RunFrames(3);
    }

    std::vector<std::string> EnabledActions() const {
        std::vector<std::string> out;
        for (auto* i : {action1, action2})
            if (i->Enabled) out.push_back(i->gameObject()->name());
        return out;
    }
    std::string LogText() const {
        std::string out;
        for (const auto& l : log.lines()) out += l.text + "\n";
        return out;
    }
    std::string CharacterState() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    Vexo::Storage::ExperienceBase& Record() { return Storage()->ExperienceData().experience1; }
    // An id that is not in the record gives false, just like an action not yet completed.
    bool Completed(const char* id) {
        for (auto& a : Record().experienceActions)
            if (a.Id == id) return a.HasCompleted;
        return false;
    }

    TimeType daytime = TimeType::Day;
    SceneManager* scenes = nullptr;
    Camera* camera = nullptr;
    SphereCollider* body = nullptr;
    std::vector<GameObject*> pending;
    std::vector<std::string> strip;
    KestraniAnimationControllerSC1* figure = nullptr;
    Animator* animator = nullptr;
    LightEffects* fob = nullptr;
    ArmAnimationControllerSC1* arm = nullptr;
    PuckAnimationControllerSC1* puckProp = nullptr;
    StepsAnimationControllerSC1* steps = nullptr;
    InteractionController *action1 = nullptr, *action2 = nullptr;
    std::vector<InteractionController*> secrets;
    HologramEffectController* hologram = nullptr;
    TerrainAnimationController* terrain = nullptr;
    SceneFlowManagerSC1* flow = nullptr;
};

}  // namespace story
