// Scene 1's world from its built pack: the pack's size and the time to open it from the pack
// cache and instantiate its scene; the characters' and props' animation with skinning per frame
// on one core; and the world on the preview stage drawn off-screen at 540 x 1170 on the
// software renderer (time per frame and draw calls), by day and by night.
// Run: build/bench/scene_world_bench [--frames N] [--png FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/engine/Engine.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/DioramaStage.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "src/main/AppTypes.h"
#include "src/render/HologramEffectController.h"
#include "src/ui/LocalClock.h"
#include "tools/packtool/PackBuild.h"

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

namespace {
constexpr int kWidth = 540, kHeight = 1170;

double Ms(Wall::time_point a, Wall::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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

void MeasureDraw(SceneRenderer& scene, int frames, const char* label) {
    std::vector<double> total;
    for (int i = 0; i < 3; ++i) scene.RenderAll(false);
    scene.renderer().Finish();
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Wall::now();
        scene.RenderAll(false);
        scene.renderer().Finish();
        total.push_back(Ms(t0, Wall::now()));
    }
    const RenderStats& s = scene.frameStats();
    std::printf(
        "%-22s frame median %6.2f ms  draw calls %3d (shadow map %2d, instanced %2d)  triangles "
        "%6d\n",
        label, Median(total), s.drawCalls, s.shadowDrawCalls, s.instancedDraws, s.triangles);
}
}  // namespace

int main(int argc, char** argv) {
    int frames = 30;
    std::string png;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        if (a == "--png") png = argv[i + 1];
    }
    ManualClock clock;
    Engine engine(clock);
    engine.screen().width = kWidth;
    engine.screen().height = kHeight;
    RegisterAppTypes();

    // The pack as the build makes it, in a cache folder of its own.
    const fs::path cache =
        fs::temp_directory_path() / ("kestrani-scene-world-bench-" + std::to_string(::getpid()));
    auto built = packtool::BuildPacks(fs::path(KESTRANI_CONTENT_DIR) / "packs", cache);
    if (!built) {
        std::fprintf(stderr, "scene_world_bench: %s\n", built.error().c_str());
        return 1;
    }
    const fs::path pack = cache / "scene1";
    std::printf("scene1 pack: %.2f MB (target under 15 MB)\n",
                static_cast<double>(fs::file_size(pack)) / (1024 * 1024));
    std::vector<double> loads;
    for (int i = 0; i < 10; ++i) {
        const auto t0 = Wall::now();
        GameObject* scene = Instantiate(pack);
        loads.push_back(Ms(t0, Wall::now()));
        if (!scene) {
            std::fprintf(stderr, "scene_world_bench: scene1 does not load\n");
            return 1;
        }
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

    HeadlessOptions headless;
    headless.width = kWidth;
    headless.height = kHeight;
    std::string error;
    auto device = GraphicsDevice::CreateHeadless(headless, &error);
    if (!device) {
        std::fprintf(stderr, "scene_world_bench: no graphics: %s\n", error.c_str());
        return 1;
    }
    SceneRenderer renderer(*device);
    renderer.autoRender = false;
    for (int hour : {12, 22}) {
        SetHour(hour);
        DioramaStageOptions view;
        view.target = {0, 0.3f, 0};
        view.yaw = 20;
        view.pitch = 24;
        view.distance =
            DistanceToFit(0.85f, view.fieldOfView, static_cast<float>(kWidth) / kHeight);
        DioramaStage stage = BuildDioramaStage(view);
        GameObject* world = Instantiate(pack);
        clock.Advance(1.0 / 60);
        engine.Frame();
        if (hour == 12 && !png.empty() && !ScreenCapture::CaptureScreenshot(png, &error))
            std::fprintf(stderr, "scene_world_bench: %s\n", error.c_str());
        MeasureDraw(renderer, frames, hour == 12 ? "scene1 by day" : "scene1 by night");
        DestroyImmediate(world);
        DestroyImmediate(stage.root);
        AssetBundle::UnloadAllAssetBundles(true);
    }
    std::printf("on %s, %d frames each\n", device->description().c_str(), frames);
    fs::remove_all(cache);
    return joints == 0;
}
