// Cost of advancing running tweens: 1,000 float tweens per tick, reported per tween update.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace {
void BM_Tick1000Tweens(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);  // the tweens' owner; its frames are not run
    std::vector<float> values(1000);
    Ease ease = static_cast<Ease>(state.range(0));
    for (float& v : values)
        Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f)
            .SetEase(ease)
            .SetLoops(-1, LoopType::Yoyo);
    for (auto _ : state) TweenRunner::Tick(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(std::string(Eases::Name(ease)));
    TweenRunner::Reset();
}
BENCHMARK(BM_Tick1000Tweens)
    ->Arg(static_cast<int>(Ease::OutQuad))
    ->Arg(static_cast<int>(Ease::InOutSine));
}  // namespace
