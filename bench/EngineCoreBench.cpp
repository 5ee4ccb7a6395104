// Engine core costs that grow with a scene: component lookups, world transform queries on a
// deep hierarchy, and the title screen's per-frame logic (frame loop, pointer pass, layout and
// the UI draw list) on the real main scene.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneLoader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/uidraw/UiDraw.h"
#include "src/app/UXManager.h"
#include "src/main/AppTypes.h"

namespace {
struct Marker : Behaviour {};

// 1,000 objects with a few components each; every lookup asks for a type near the end.
void BM_GetComponent1000(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("O");
        go->AddComponent<MeshFilter>();
        go->AddComponent<MeshRenderer>();
        go->AddComponent<RectTransform>();
        go->AddComponent<Marker>();
        objects.push_back(go);
    }
    for (auto _ : state) {
        for (GameObject* go : objects) {
            benchmark::DoNotOptimize(go->GetComponent<Marker>());
            benchmark::DoNotOptimize(go->GetComponent<Canvas>());  // a miss
        }
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_GetComponent1000)->Unit(benchmark::kMicrosecond);

// Chains 12 deep, 100 of them; every object's world position and rotation are read once per
// frame while the roots move (what renderers, physics and particles do).
void BM_WorldTransforms1200(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    std::vector<Transform*> all, roots;
    for (int c = 0; c < 100; ++c) {
        Transform* parent = nullptr;
        for (int d = 0; d < 12; ++d) {
            Transform* t = GameObject::Create("T")->transform();
            t->SetParent(parent, false);
            t->SetLocalPosition({0.1f * d, 0.2f, 0.3f});
            t->SetLocalEulerAngles({5.0f * d, 3.0f, 0});
            if (!parent) roots.push_back(t);
            all.push_back(t);
            parent = t;
        }
    }
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        for (Transform* r : roots) r->SetLocalPosition({x, 0, 0});
        for (Transform* t : all) {
            benchmark::DoNotOptimize(t->position());
            benchmark::DoNotOptimize(t->rotation());
            benchmark::DoNotOptimize(t->localToWorldMatrix());
        }
    }
    state.SetItemsProcessed(state.iterations() * all.size());
}
BENCHMARK(BM_WorldTransforms1200)->Unit(benchmark::kMicrosecond);

// The title screen, settled: one frame of the engine plus the UI draw list the renderer asks for.
void BM_TitleScreenFrame(benchmark::State& state) {
    Debug::SetLogEnabled(false);
    ManualClock clock;
    auto dataDir = std::filesystem::temp_directory_path() / "kestrani-bench-title";
    std::filesystem::create_directories(dataDir);
    {
        Engine engine(clock);
        engine.facts().persistentDataPath = dataDir.string();
        RegisterAppTypes();
        if (!RegisterAppScenes(KESTRANI_CONTENT_DIR).empty() ||
            !SceneLoader::LoadSceneNow("Main")) {
            state.SkipWithError("main scene did not load");
            return;
        }
        for (int i = 0; i < 60 * 12; ++i) {
            clock.Advance(1.0 / 60);
            engine.Frame();
            if (Vexo::UXManager::Instance() &&
                Vexo::UXManager::Instance()->CurrentSection() == Vexo::SectionType::Start)
                break;
        }
        for (int i = 0; i < 120; ++i) {  // past the title's fades
            clock.Advance(1.0 / 60);
            engine.Frame();
        }
        std::vector<UiItem> items;
        for (auto _ : state) {
            clock.Advance(1.0 / 60);
            engine.Frame();
            items.clear();
            UiDraw::Collect(items);
            benchmark::DoNotOptimize(items.data());
        }
        state.counters["uiItems"] = static_cast<double>(items.size());
        state.counters["objects"] = static_cast<double>(engine.objects().size());
        SceneLoader::ClearRegistry();
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
