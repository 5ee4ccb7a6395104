// Character animation on one core: 10 figures of 60 bones, each frame advancing the animator
// (state machine, sampling, writing the pose) and making the joint matrices the vertex stage
// skins with. Arg 0: one clip playing; arg 1: every figure mid cross-fade (two clips sampled).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

std::shared_ptr<AnimatorController> Controller(const ModelAsset& model, bool fading) {
    auto c = std::make_shared<AnimatorController>();
    c->layers.emplace_back();
    for (const char* name : {"Run", "RunAgain"}) {
        AnimatorState s;
        s.name = name;
        s.clip = model.FindClip("Run");
        s.loop = true;
        // Each state fades into the other for most of its loop.
        AnimatorTransition t;
        t.to = name == std::string("Run") ? "RunAgain" : "Run";
        t.hasExitTime = true;
        t.exitTime = 0.1f;
        t.duration = 0.9f;
        if (fading) s.transitions.push_back(t);
        c->layers[0].states.push_back(s);
    }
    std::string error = c->Validate();
    if (!error.empty()) std::abort();
    return c;
}

std::shared_ptr<ModelAsset> Rig60(benchmark::State& state) {
    std::ifstream in(KESTRANI_FIXTURES_DIR "/models/rig60.glb", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    std::string error;
    auto model = ModelAsset::Load(bytes, "rig60.glb", error);
    if (!model) state.SkipWithError(error.c_str());
    return model;
}

void BM_AnimateAndSkin10Characters60Bones(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    auto model = Rig60(state);
    if (!model) return;
    auto controller = Controller(*model, state.range(0) == 1);
    std::vector<SkinnedMeshRenderer*> renderers;
    for (int i = 0; i < 10; ++i) {
        GameObject* figure = model->Instantiate();
        figure->transform()->SetPosition({static_cast<float>(i), 0, 0});
        figure->AddComponent<Animator>()->SetController(controller);
        renderers.push_back(figure->GetComponentInChildren<SkinnedMeshRenderer>());
    }
    size_t joints = 0;
    Animator::UpdateAll(0.5f);  // settle into the fading part of the loop
    for (auto _ : state) {
        Animator::UpdateAll(1.0f / 60);
        for (auto* r : renderers) joints += r->UpdateJointMatrices().size();
    }
    benchmark::DoNotOptimize(joints);
    state.counters["joints"] = static_cast<double>(renderers[0]->bones.size());
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_AnimateAndSkin10Characters60Bones)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The joint matrices alone for about 1k, 10k and 100k joints (figures of 60 bones, posed once):
// the time per joint should not grow with the crowd.
void BM_JointMatrices(benchmark::State& state) {
    ManualClock clock;
    Engine engine(clock);
    auto model = Rig60(state);
    if (!model) return;
    std::vector<SkinnedMeshRenderer*> renderers;
    size_t joints = 0;
    for (int64_t i = 0; joints < static_cast<size_t>(state.range(0)); ++i) {
        GameObject* figure = model->Instantiate();
        figure->transform()->SetPosition(
            {static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        renderers.push_back(figure->GetComponentInChildren<SkinnedMeshRenderer>());
        joints += renderers.back()->bones.size();
    }
    size_t made = 0;
    for (auto* r : renderers) made += r->UpdateJointMatrices().size();  // once-per-mesh work
    for (auto _ : state)
        for (auto* r : renderers) made += r->UpdateJointMatrices().size();
    benchmark::DoNotOptimize(made);
    state.counters["figures"] = static_cast<double>(renderers.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(joints));
}
BENCHMARK(BM_JointMatrices)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Loading scene 1's steps (10 meshes, about 1.4k vertices) from the plain file (arg 0) and from
// its mesh-compressed copy (arg 1), whose meshes are decoded first.
void BM_LoadSteps(benchmark::State& state) {
    const char* plain = KESTRANI_FIXTURES_DIR "/../../content/packs/scene1/models/steps.glb";
    const char* compressed = KESTRANI_FIXTURES_DIR "/models/steps_draco.glb";
    const char* file = state.range(0) ? compressed : plain;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    for (auto _ : state) {
        std::string error;
        auto model = ModelAsset::Load(bytes, "steps.glb", error);
        if (!model) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(model);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
