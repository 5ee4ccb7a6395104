// Per-frame costs of the engine core: behaviour updates, routine resumes, event raises.
// Each benchmark reports the cost per item (per Update call, per resume, per handler call).
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"

namespace {
struct Ticker : Behaviour {
    int ticks = 0;
    // DoNotOptimize makes the count observable, so the compiler can't drop the increment.
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

struct Waiter : Behaviour {};

// Never finishes, so the number of live routines stays the same from frame to frame. The count
// goes through a pointer, so the int has to outlive the last resume.
Routine WaitForever(int* resumes) {
    for (;;) {
        co_await NextFrame();
        ++*resumes;
    }
}

void BM_Update10k(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    for (int i = 0; i < 10000; ++i) GameObject::Create("T")->AddComponent<Ticker>();
    // An untimed first frame keeps one-off start-up work out of the measured loop.
    engine.Frame();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine.Frame();
    }
    // Each iteration is one frame over 10,000 tickers, so 50 iterations report 500,000 items.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Update10k)->Unit(benchmark::kMicrosecond);

void BM_Resume10kRoutines(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    int resumes = 0;
    Waiter* w = GameObject::Create("W")->AddComponent<Waiter>();
    for (int i = 0; i < 10000; ++i) w->StartCoroutine(WaitForever(&resumes));
    engine.Frame();
    for (auto _ : state) {
        clock.Advance(1.0 / 60);
        engine.Frame();
    }
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

// Loading a scene and unloading it again: 2,000 objects in trees of ten.
void BM_CreateAndDestroy2000(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    for (auto _ : state) {
        for (int t = 0; t < 200; ++t) {
            GameObject* root = GameObject::Create("Root");
            for (int c = 0; c < 9; ++c)
                GameObject::Create("Child")->transform()->SetParent(root->transform());
            root->AddComponent<Ticker>();
        }
        // Teardown is timed together with the build. No frame runs in this loop, so the tickers'
        // Update adds nothing to the cost.
        engine.DestroySceneObjects(engine.activeSceneHandle);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_CreateAndDestroy2000)->Unit(benchmark::kMicrosecond);

struct Subscriber {
    int calls = 0;
    void On(int v) { calls += v; }
};

void BM_RaiseEvent100(benchmark::State& state) {
    Event<int> e;
    std::vector<Subscriber> subs(100);
    // Each handler holds the address of a vector element, so the vector gets its full size first:
    // growing it later could move the subscribers and leave the event with dangling pointers.
    for (auto& s : subs) e += {&s, &Subscriber::On};
    for (auto _ : state) e.Invoke(1);
    benchmark::DoNotOptimize(subs[0].calls);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RaiseEvent100);
}  // namespace

BENCHMARK_MAIN();
