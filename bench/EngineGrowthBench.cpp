// Engine costs that must stay linear in their work: each runs at 1k, 10k and 100k items and
// reports the time per item, which should stay within 1.5x from the smallest to the largest.
//   destroying N roots at the end of a frame (each with a behaviour, as scene objects are),
//   unloading a scene of N objects, disabling N behaviours, one frame of N Updates, and one
//   frame of N routines each waiting for the next frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace {
struct Ticker : Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

struct Waiter : Behaviour {
    int resumes = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            ++resumes;
        }
    }
    void Start() override { StartCoroutine(Loop()); }
};

void BM_DestroyRoots(benchmark::State& state) {
    Debug::SetLogEnabled(false);
    const int n = static_cast<int>(state.range(0));
    ManualClock clock;
    Engine engine(clock);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<GameObject*> roots;
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::Create("Root");
            go->AddComponent<Ticker>();
            roots.push_back(go);
        }
        state.ResumeTiming();
        for (GameObject* go : roots) Destroy(go);
        clock.Advance(1.0 / 60);
        engine.Frame();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DestroyRoots)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UnloadScene(benchmark::State& state) {
    Debug::SetLogEnabled(false);
    const int n = static_cast<int>(state.range(0));
    ManualClock clock;
    Engine engine(clock);
    for (auto _ : state) {
        state.PauseTiming();
        engine.activeSceneHandle = 7;
        for (int i = 0; i < n; ++i) GameObject::Create("Loaded")->AddComponent<Ticker>();
        engine.activeSceneHandle = 0;
        // The scene plays before it goes: its behaviours have started.
        clock.Advance(1.0 / 60);
        engine.Frame();
        state.ResumeTiming();
        engine.DestroySceneObjects(7);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DisableBehaviours(benchmark::State& state) {
    Debug::SetLogEnabled(false);
    const int n = static_cast<int>(state.range(0));
    ManualClock clock;
    Engine engine(clock);
    std::vector<Ticker*> tickers;
    for (int i = 0; i < n; ++i) tickers.push_back(GameObject::Create("T")->AddComponent<Ticker>());
    for (auto _ : state) {
        for (Ticker* t : tickers) t->SetEnabled(false);
        state.PauseTiming();
        for (Ticker* t : tickers) t->SetEnabled(true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DisableBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One settled frame of N objects each carrying a T.
template <class T>
void BM_Frame(benchmark::State& state) {
    Debug::SetLogEnabled(false);
    const int n = static_cast<int>(state.range(0));
    ManualClock clock;
    Engine engine(clock);
    for (int i = 0; i < n; ++i) GameObject::Create("O")->AddComponent<T>();
    engine.Frame();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine.Frame();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Frame<Ticker>)
    ->Name("BM_UpdateFrame")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<Waiter>)
    ->Name("BM_RoutineResumes")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
