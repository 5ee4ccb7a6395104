// Particles and physics per frame on one core: 10,000 particles stepped (gravity, wind,
// noise, colour and size over lifetime), the renderer's batch rebuilt for 1k, 10k and 100k of
// them (the time per particle should not grow), and 1,000 ray casts into a room of 500
// colliders.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/particles/WindZone.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PrimitiveColliders.h"

namespace {
ParticleSystem* Particles(int count, bool noise) {
    GameObject* go = GameObject::Create("Snow");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.maxParticles = count;
    ps->main.startLifetime = 1e6f;
    ps->main.startSpeed = ParticleRange(0.1f, 0.5f);
    ps->main.gravityModifier = 0.05f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.scale = {10, 4, 10};
    ps->emission.rateOverTime = 0;
    ps->noise.enabled = noise;
    ps->externalForces.enabled = true;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.keys = {{0, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};
    ps->sizeOverLifetime.enabled = true;
    go->SetActive(true);
    ps->Emit(count);
    auto* wind = GameObject::Create("Wind")->AddComponent<WindZone>();
    wind->windMain = 0.2f;
    wind->windTurbulence = 0.5f;
    wind->windPulseMagnitude = 0.2f;
    wind->windPulseFrequency = 0.2f;
    return ps;
}

void BM_Simulate10kParticles(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    Random::InitState(3);
    ParticleSystem* ps = Particles(10000, state.range(0) != 0);
    for (auto _ : state) ps->Simulate(1.0f / 60);
    state.counters["particles"] = ps->particleCount();
    state.SetItemsProcessed(state.iterations() * ps->particleCount());
}
BENCHMARK(BM_Simulate10kParticles)->Arg(0)->Arg(1)->ArgName("noise")->Unit(benchmark::kMicrosecond);

// The renderer's batch for N particles, rebuilt once a frame (the step itself not counted).
void BM_BillboardBatch(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    ParticleSystem* ps = Particles(static_cast<int>(state.range(0)), false);
    auto* renderer = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
    std::vector<DrawItem> items;
    for (auto _ : state) {
        state.PauseTiming();
        clock.Advance(1.0 / 60);
        engine.Frame();  // steps the particles too
        items.clear();
        state.ResumeTiming();
        renderer->CollectDrawItems(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BillboardBatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Props (boxes, spheres, capsules) over a mesh floor, rays from eye height in every direction,
// some hitting, some missing. Arguments: how many props, and the side of the square they
// stand in (60 in 6 m: a scene's diorama; 500 in 40 m: a crowded room).
void BM_Raycast1000(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    Random::InitState(9);
    const float half = static_cast<float>(state.range(1)) / 2;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("Prop");
        go->transform()->SetPosition(
            {Random::Range(-half, half), Random::Range(0.0f, 3.0f), Random::Range(-half, half)});
        switch (i % 3) {
            case 0:
                go->AddComponent<BoxCollider>()->size = glm::vec3(Random::Range(0.2f, 1.5f));
                break;
            case 1:
                go->AddComponent<SphereCollider>()->radius = Random::Range(0.1f, 0.8f);
                break;
            default:
                go->AddComponent<CapsuleCollider>()->radius = 0.3f;
        }
        if (i % 7 == 0) go->SetLayer(9);
    }
    auto* floor = GameObject::Create("Floor")->AddComponent<MeshCollider>();
    floor->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Plane);
    floor->transform()->SetLocalScale(glm::vec3(half / 5, 1, half / 5));
    clock.Advance(0.1);
    engine.Frame();
    std::vector<Ray> rays;
    for (int i = 0; i < 1000; ++i) {
        const float a = Random::Range(0.0f, 6.2831f), e = Random::Range(-0.6f, 0.3f);
        rays.push_back(
            {{0, 1.6f, 0}, {std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e)}});
    }
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        for (const Ray& r : rays) hits += Physics::Raycast(r, hit, 30, ~(1 << 9));
    }
    state.counters["hitShare"] = static_cast<double>(hits) / (state.iterations() * 1000.0);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Raycast1000)
    ->Args({60, 6})
    ->Args({500, 40})
    ->ArgNames({"props", "side"})
    ->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
