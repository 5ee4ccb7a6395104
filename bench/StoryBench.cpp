// Main-thread time of the app's logic per frame while a scene-1 stand-in plays on one core:
// the flow manager, five interactions with their hint routines and indicators, the figure's
// animator and controller, three secret props, the bounty puck and hologram, the terrain
// mask, the hologram effect's globals, the fob light, and both snow emitters (1,200
// particles a second) with the wind. Nothing is drawn. The story is driven as a user would:
// each action is tapped when it becomes enabled, the secrets in between, and the scene
// restarts itself after its ending.
#include <benchmark/benchmark.h>

#include "platform/engine/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/WindZone.h"
#include "platform/render/MeshRenderer.h"
#include "tests/src/experience/StoryFixture.h"

namespace {
using namespace Vexo::Kestrani;

// A figure of twenty bones swaying in every state.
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

// The story tests' scene with what a real scene 1 adds to each frame: the indicators, the
// figure's bones, the fob light, sparks, the puck's hologram, the ground's mask, snow and wind.
class Scene1 : public story::StoryFixture {
public:
    void TestBody() override {}

    template <class T>
    T* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go->AddComponent<T>();
    }

    void Indicate(InteractionController* i) {
        auto* dotRenderer = Child<MeshRenderer>(i->gameObject(), "Dot");
        dotRenderer->SetSharedMaterial(OwnMaterial());
        auto* dot = dotRenderer->gameObject()->AddComponent<DotIndicatorController>();
        dot->ObjectRenderer = dotRenderer;
        auto* arrowRenderer = Child<MeshRenderer>(i->gameObject(), "Arrow");
        arrowRenderer->SetSharedMaterial(OwnMaterial());
        auto* arrow = arrowRenderer->gameObject()->AddComponent<ArrowIndicatorController>();
        arrow->ObjectRenderer = arrowRenderer;
        arrow->ArrowObject = arrowRenderer->gameObject();
        i->MainIndicatorController = dot;
        i->AlternativeIndicatorController = arrow;
        i->TimeToShowMainIndicator = 0.5f;
        i->TimeToShowAlternativeIndicator = 1;
        i->AlternativeType = InteractionType::Both;
    }

    void Build() {
        BuildScene([this] {
            for (auto& state : animator->controller->layers[0].states) state.clip = Sway(1.5f);
            for (int bone = 0; bone < 20; ++bone)
                GameObject::Create("Bone" + std::to_string(bone))
                    ->transform()
                    ->SetParent(figure->transform(), false);
            fob->gameObject()->AddComponent<Light>();
            fob->Type = LightEffectType::Pulse;
            for (auto* i : {action1, action2, secrets[0], secrets[1], secrets[2]}) Indicate(i);
            arm->SparkParticles = arm->gameObject()->AddComponent<ParticleSystem>();
            auto* puck = puckProp->PuckAnimationController.get();
            puckProp->gameObject()->AddComponent<MeshRenderer>()->SetSharedMaterial(OwnMaterial());
            auto* hologramQuad = Child<MeshRenderer>(puckProp->gameObject(), "Hologram");
            hologramQuad->SetSharedMaterial(OwnMaterial());
            puck->HologramRenderer = hologramQuad;
            puck->HologramController =
                hologramQuad->gameObject()->AddComponent<HologramAnimationController>();
            auto* ground = terrain->gameObject()->AddComponent<MeshRenderer>();
            ground->SetSharedMaterial(OwnMaterial());
            terrain->TerrainRenderer = ground;
            terrain->MaskTrasnform = terrain->transform();

            auto* day = flow->gameObject()->AddComponent<SceneConfigSC1>();
            auto* world = Inactive<ParticleSystem>("SnowWorld");
            world->main.startLifetime = 3;
            world->shape.shapeType = ParticleSystemShapeType::Box;
            world->shape.scale = {4, 2, 4};
            world->externalForces.enabled = true;
            auto* cameraSnow = Inactive<ParticleSystem>("SnowCamera");
            cameraSnow->main.startLifetime = 3;
            cameraSnow->externalForces.enabled = true;
            flow->snowWorldPS = world;
            flow->snowCameraPS = cameraSnow;
            flow->snowCameraPSSync = cameraSnow->gameObject()->AddComponent<ObjectTransformSync>();
            flow->wind = Inactive<WindZone>("Wind");
            flow->sceneConfigDay = day;
            flow->sceneConfigNight = day;
            flow->AutoResetScene = true;
        });
        flow->InitScene();
        flow->OnActionCompleted += [this](std::string, bool complete) {
            ++completions;
            endings += complete;
        };
    }

    // One frame of a user who taps what is on offer about once a second, the secrets every
    // third second; as a tap does, each fires, then disables itself.
    void Play() {
        RunFrames(1);
        if (++frame % 60 != 0) return;
        for (auto* i : {action1, action2})
            if (i->Enabled) {
                i->OnTapEvent.Invoke();
                i->DisableAction();
            }
        for (auto* i : secrets)
            if (i->Enabled && frame % 180 == 0) {
                i->OnTapEvent.Invoke();
                i->DisableAction();
            }
    }

    int frame = 0, completions = 0, endings = 0;
};

void BM_Scene1LogicFrame(benchmark::State& state) {
    Scene1 scene;
    Debug::SetLogEnabled(false);
    Random::InitState(7);
    scene.Build();
    for (int warm = 0; warm < 600; ++warm) scene.Play();
    for (auto _ : state) scene.Play();
    state.counters["frames"] = scene.frame;
    state.counters["completions"] = scene.completions;
    state.counters["endings"] = scene.endings;
}
BENCHMARK(BM_Scene1LogicFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);
}  // namespace

BENCHMARK_MAIN();
