// Main-thread time of the app's logic per frame while a scene-1 stand-in plays on one core:
// the flow manager, five interactions with their hint routines and indicators, the figure's
// animator and controller, three secret props, the bounty puck and hologram, the terrain
// mask, the hologram effect's globals, the fob light, and both snow emitters (1,200
// particles a second) with the wind. Nothing is drawn. The story is driven as a user would:
// each action is tapped when it becomes enabled, the secrets in between, and the scene
// restarts itself after its ending.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/WindZone.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/render/MeshRenderer.h"
#include "src/experience/PuckAnimation.h"
#include "src/experience/SceneFlowManagerSC1.h"
#include "src/main/AppTypes.h"

using namespace Vexo::Kestrani;

namespace {
const char* kController = R"({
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

std::shared_ptr<AnimationClip> Sway(float length) {
    auto clip = std::make_shared<AnimationClip>();
    for (int bone = 0; bone < 20; ++bone) {
        AnimationChannel c;
        c.path = "Bone" + std::to_string(bone);
        c.property = AnimatedProperty::Translation;
        c.times = {0, length / 2, length};
        c.values = {0, 0, 0, 0.1f, 0, 0, 0, 0, 0};
        clip->channels.push_back(c);
    }
    clip->RecalculateLength();
    return clip;
}

std::shared_ptr<Material> OwnMaterial() {
    return std::make_shared<Material>("Unlit/Color");
}

template <class T>
T* Add(GameObject* root, const std::string& name, glm::vec3 at = glm::vec3(0)) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(root->transform(), false);
    go->transform()->SetPosition(at);
    return go->AddComponent<T>();
}

struct Scene {
    SceneFlowManagerSC1* flow = nullptr;
    std::vector<InteractionController*> actions, secrets;
};

Scene Build() {
    Scene s;
    GameObject* cam = GameObject::Create("ARCamera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* root = GameObject::Create("Scene");
    root->SetActive(false);

    std::string error;
    auto controller = AnimatorController::Parse(kController, "scene1.controller.json", error);
    for (auto& state : controller->layers[0].states) state.clip = Sway(1.5f);
    auto* figure = Add<KestraniAnimationControllerSC1>(root, "Figure", {0, 0, 3});
    for (int bone = 0; bone < 20; ++bone) {
        GameObject* b = GameObject::Create("Bone" + std::to_string(bone));
        b->transform()->SetParent(figure->transform(), false);
    }
    auto* animator = figure->gameObject()->AddComponent<Animator>();
    animator->SetController(controller);
    auto* fob = figure->gameObject()->AddComponent<LightEffects>();
    fob->gameObject()->AddComponent<Light>();
    fob->Type = LightEffectType::Pulse;
    figure->FobLight = fob;

    auto indicate = [&](InteractionController* i) {
        auto* dotRenderer = Add<MeshRenderer>(i->gameObject(), "Dot");
        dotRenderer->SetSharedMaterial(OwnMaterial());
        auto* dot = dotRenderer->gameObject()->AddComponent<DotIndicatorController>();
        dot->ObjectRenderer = dotRenderer;
        auto* arrowRenderer = Add<MeshRenderer>(i->gameObject(), "Arrow");
        arrowRenderer->SetSharedMaterial(OwnMaterial());
        auto* arrow = arrowRenderer->gameObject()->AddComponent<ArrowIndicatorController>();
        arrow->ObjectRenderer = arrowRenderer;
        arrow->ArrowObject = arrowRenderer->gameObject();
        i->MainIndicatorController = dot;
        i->AlternativeIndicatorController = arrow;
        i->TimeToShowMainIndicator = 0.5f;
        i->TimeToShowAlternativeIndicator = 1;
        i->AlternativeType = InteractionType::Both;
        i->gameObject()->AddComponent<BoxCollider>()->isTrigger = true;
    };
    for (int a = 1; a <= 2; ++a) {
        auto* i =
            Add<InteractionController>(root, "Action" + std::to_string(a), {a * 0.6f - 0.9f, 0, 3});
        i->OnTapEvent.calls.push_back({figure, "SetAnimationState", a});
        indicate(i);
        s.actions.push_back(i);
    }
    auto* arm = Add<ArmAnimationControllerSC1>(root, "Arm");
    auto* sparks = arm->gameObject()->AddComponent<ParticleSystem>();
    arm->SparkParticles = sparks;
    auto* puckProp = Add<PuckAnimationControllerSC1>(root, "SecretPuck");
    auto* puck = puckProp->gameObject()->AddComponent<BountyPuckAnimationController>();
    auto* disc = puckProp->gameObject()->AddComponent<MeshRenderer>();
    disc->SetSharedMaterial(OwnMaterial());
    auto* hologramQuad = Add<MeshRenderer>(puckProp->gameObject(), "Hologram");
    hologramQuad->SetSharedMaterial(OwnMaterial());
    auto* hologram = hologramQuad->gameObject()->AddComponent<HologramAnimationController>();
    puck->Type = PuckType::Scene;
    puck->HologramRenderer = hologramQuad;
    puck->HologramController = hologram;
    puckProp->PuckAnimationController = puck;
    auto* steps = Add<StepsAnimationControllerSC1>(root, "Steps");
    Object* props[] = {arm, puckProp, steps};
    for (int k = 0; k < 3; ++k) {
        auto* i = Add<InteractionController>(root, "Secret" + std::to_string(k), {k - 1.f, 1, 4});
        i->OnTapEvent.calls.push_back({props[k], "Action", nullptr});
        indicate(i);
        s.secrets.push_back(i);
    }
    auto* effect = Add<HologramEffectController>(root, "SceneRoot");
    auto* terrain = Add<TerrainAnimationController>(root, "Terrain");
    auto* ground = terrain->gameObject()->AddComponent<MeshRenderer>();
    ground->SetSharedMaterial(OwnMaterial());
    terrain->TerrainRenderer = ground;
    terrain->MaskTrasnform = terrain->transform();

    GameObject* flowObject = GameObject::Create("SceneFlow");
    flowObject->transform()->SetParent(root->transform(), false);
    s.flow = flowObject->AddComponent<SceneFlowManagerSC1>();
    auto* day = flowObject->AddComponent<SceneConfigSC1>();
    auto* world = Add<ParticleSystem>(root, "SnowWorld");
    world->main.startLifetime = 3;
    world->shape.shapeType = ParticleSystemShapeType::Box;
    world->shape.scale = {4, 2, 4};
    world->externalForces.enabled = true;
    auto* cameraSnow = Add<ParticleSystem>(root, "SnowCamera");
    cameraSnow->main.startLifetime = 3;
    cameraSnow->externalForces.enabled = true;
    auto* sync = cameraSnow->gameObject()->AddComponent<ObjectTransformSync>();
    s.flow->snowWorldPS = world;
    s.flow->snowCameraPS = cameraSnow;
    s.flow->snowCameraPSSync = sync;
    s.flow->wind = Add<WindZone>(root, "Wind");
    s.flow->sceneConfigDay = day;
    s.flow->sceneConfigNight = day;
    s.flow->AnimationControllers = {figure};
    s.flow->EasterEggControllers = {arm, puckProp, steps};
    s.flow->SceneActions = {s.actions[0], s.actions[1]};
    s.flow->SceneEasterEggs = {s.secrets[0], s.secrets[1], s.secrets[2]};
    s.flow->hologramEffectController = effect;
    s.flow->TerrainController = terrain;
    s.flow->AutoResetScene = true;
    root->SetActive(true);
    return s;
}

void BM_Scene1LogicFrame(benchmark::State& state) {
    RegisterAppTypes();
    Debug::SetLogEnabled(false);
    ManualClock clock;
    Engine engine(clock);
    // Completions are saved; keep the record out of the working folder.
    const auto dataDir = std::filesystem::temp_directory_path() / "kestrani-story-bench";
    std::filesystem::create_directories(dataDir);
    engine.facts().persistentDataPath = dataDir.string();
    Random::InitState(7);
    Scene s = Build();
    s.flow->InitScene();
    int frame = 0, completions = 0, endings = 0;
    s.flow->OnActionCompleted += [&](std::string, bool complete) {
        ++completions;
        endings += complete;
    };
    auto play = [&] {
        clock.Advance(1.0 / 60);
        engine.Frame();
        // A user who taps what is on offer about once a second.
        if (++frame % 60 == 0) {
            // As a tap does: fire, then disable on interact.
            for (auto* i : s.actions)
                if (i->Enabled) {
                    i->OnTapEvent.Invoke();
                    i->DisableAction();
                }
            for (auto* i : s.secrets)
                if (i->Enabled && frame % 180 == 0) {
                    i->OnTapEvent.Invoke();
                    i->DisableAction();
                }
        }
    };
    for (int warm = 0; warm < 600; ++warm) play();
    for (auto _ : state) play();
    state.counters["frames"] = frame;
    state.counters["completions"] = completions;
    state.counters["endings"] = endings;
}
BENCHMARK(BM_Scene1LogicFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);
}  // namespace

BENCHMARK_MAIN();
