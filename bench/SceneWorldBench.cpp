// Scene 1's world from its built pack: the pack's size and the time to open it from the pack
// cache and instantiate its scene; the characters' and props' animation with skinning per frame
// on one core; and the world on the preview stage drawn off-screen at 540 x 1170 on the
// software renderer (time per frame and draw calls), by day and by night.
// Run: build/bench/scene_world_bench [--frames N] [--png FILE]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/HeadlessScene.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/render/Camera.h"
#include "platform/render/DioramaStage.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "src/main/AppTypes.h"
#include "src/render/HologramEffectController.h"
#include "src/ui/LocalClock.h"
#include "tools/packtool/PackBuild.h"

namespace fs = std::filesystem;

namespace {
double Median(std::vector<double> v) {
    return Percentile(std::move(v), 0.5);
}

GameObject* Instantiate(const fs::path& pack) {
    auto bundle = AssetBundle::LoadFromFile(pack);
    if (!bundle) return nullptr;
    auto prefab = (*bundle)->TryLoadAsset<GameObjectAsset>("Scene");
    if (!prefab || !*prefab) return nullptr;
    auto made = (*prefab)->TryInstantiate(nullptr);
    if (!made) return nullptr;
    // A scene wakes hidden behind its hologram; what is drawn here is the placed, solid scene.
    if (auto* hologram = (*made)->GetComponent<HologramEffectController>()) hologram->Alpha = 1;
    return *made;
}

void SetHour(int hour) {
    Vexo::Util::LocalClock::now = [hour] {
        using namespace std::chrono;
        return local_days{year{2026} / 12 / 24} + hours{hour};
    };
}

void MeasureDraw(HeadlessScene& bench, int frames, const char* label) {
    const FrameTimes t = bench.TimeFrames(frames);
    const RenderStats& s = bench.scene->frameStats();
    std::printf(
        "%-22s frame median %6.2f ms  draw calls %3d (shadow map %2d, instanced %2d)  triangles "
        "%6d\n",
        label, Median(t.total), s.drawCalls, s.shadowDrawCalls, s.instancedDraws, s.triangles);
}
}  // namespace

int main(int argc, char** argv) {
    const DrawArgs args = ParseDrawArgs(argc, argv, 30);
    HeadlessScene bench("scene_world_bench", 540, 1170);
    RegisterAppTypes();

    // The pack as the build makes it, in a cache folder of its own.
    const fs::path cache =
        fs::temp_directory_path() / ("kestrani-scene-world-bench-" + std::to_string(::getpid()));
    auto built = packtool::BuildPacks(fs::path(KESTRANI_CONTENT_DIR) / "packs", cache);
    if (!built) return bench.Fail(built.error());
    const fs::path pack = cache / "scene1";
    std::printf("scene1 pack: %.2f MB (target under 15 MB)\n",
                static_cast<double>(fs::file_size(pack)) / (1024 * 1024));
    std::vector<double> loads;
    for (int i = 0; i < 10; ++i) {
        const auto t0 = Wall::now();
        GameObject* scene = Instantiate(pack);
        loads.push_back(Ms(t0, Wall::now()));
        if (!scene) return bench.Fail("scene1 does not load");
        DestroyImmediate(scene);
        AssetBundle::UnloadAllAssetBundles(true);
    }
    std::printf("open from the cache and instantiate: median %.2f ms (first %.2f ms)\n",
                Median(loads), loads[0]);

    // Animation and skinning alone, on this thread.
    SetHour(12);
    GameObject* scene = Instantiate(pack);
    auto skinned = scene->GetComponentsInChildren<SkinnedMeshRenderer>();
    const size_t animators = scene->GetComponentsInChildren<Animator>().size();
    size_t joints = 0, jointsPerFrame = 0;
    for (auto* r : skinned) jointsPerFrame += r->bones.size();
    std::vector<double> anim;
    Animator::UpdateAll(0.5f);
    for (int i = 0; i < 2000; ++i) {
        const auto t0 = Wall::now();
        Animator::UpdateAll(1.0f / 60);
        for (auto* r : skinned) joints += r->UpdateJointMatrices().size();
        anim.push_back(Ms(t0, Wall::now()));
    }
    std::printf(
        "animation + skinning: %zu animators, %zu skinned meshes, %zu joints: median %.3f ms a "
        "frame "
        "(target at most 0.5 ms)\n",
        animators, skinned.size(), jointsPerFrame, Median(anim));
    DestroyImmediate(scene);
    AssetBundle::UnloadAllAssetBundles(true);

    if (!bench.Open()) return 1;
    for (int hour : {12, 22}) {
        SetHour(hour);
        DioramaStageOptions view;
        view.target = {0, 0.3f, 0};
        view.yaw = 20;
        view.pitch = 24;
        view.distance =
            DistanceToFit(0.85f, view.fieldOfView,
                          static_cast<float>(bench.width) / static_cast<float>(bench.height));
        DioramaStage stage = BuildDioramaStage(view);
        GameObject* world = Instantiate(pack);
        bench.Frame();
        if (hour == 12) bench.Screenshot(args.png);
        MeasureDraw(bench, args.frames, hour == 12 ? "scene1 by day" : "scene1 by night");
        DestroyImmediate(world);
        DestroyImmediate(stage.root);
        AssetBundle::UnloadAllAssetBundles(true);
    }
    std::printf("on %s, %d frames each\n", bench.device->description().c_str(), args.frames);
    fs::remove_all(cache);
    return joints == 0;
}
