// The occlusion and fog passes' cost on the AR camera: scene 1 by night (its fog on) placed in
// the living room behind the chair, drawn off-screen on the software renderer at the medium
// tier's render size (0.6 of 540 x 1170) with its bloom and grain, with both passes and
// without them, in one run.
// Target: the two together at most a quarter of the frame. The four frames (both passes, each
// alone, neither) are timed in turn in fifteen short rounds; each figure is the median over the
// rounds of what the round measured.
// Run: build/bench/ar_passes_bench [--frames N] [--png FILE]
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/HeadlessScene.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/xr/ARCameraBackground.h"
#include "platform/xr/ARSession.h"
#include "platform/xr/XRRuntime.h"
#include "platform/xr/sim/SimCameraImage.h"
#include "platform/xr/sim/SimDevice.h"
#include "src/experience/SceneFlowManager.h"
#include "src/main/AppTypes.h"
#include "src/render/DepthTextureOrientation.h"
#include "src/render/LightingManager.h"
#include "src/render/OcclusionImageEffect.h"
#include "src/render/PostProcessComponents.h"
#include "src/ui/LocalClock.h"
#include "tools/packtool/PackBuild.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const DrawArgs args = ParseDrawArgs(argc, argv, 10);
    HeadlessScene bench("ar_passes_bench", 324, 702);
    RegisterAppTypes();
    Vexo::Util::LocalClock::now = [] {
        using namespace std::chrono;
        return local_days{year{2026} / 12 / 24} + hours{22};
    };
    const fs::path cache =
        fs::temp_directory_path() / ("kestrani-ar-passes-bench-" + std::to_string(::getpid()));
    auto built = packtool::BuildPacks(fs::path(KESTRANI_CONTENT_DIR) / "packs", cache);
    if (!built) return bench.Fail(built.error());
    if (!bench.Open()) return 1;

    auto sim = std::make_shared<SimDevice>();
    std::string error;
    if (!sim->LoadRoom(KESTRANI_CONTENT_DIR "/rooms", "living", error)) return bench.Fail(error);
    XRRuntime::SetProvider(sim);
    XRRuntime::SetCameraPermissionSource([] { return true; });
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetActive(false);
    Camera* camera = cam->AddComponent<Camera>();
    camera->cullingMask = ~(1 << SimCameraImage::kLayer);
    camera->nearClipPlane = 0.05f;
    auto* cameraManager = cam->AddComponent<ARCameraManager>();
    cam->AddComponent<ARPoseDriver>();
    cam->AddComponent<ARCameraBackground>();
    auto* depth = cam->AddComponent<AROcclusionManager>();
    cam->AddComponent<DepthTextureOrientation>()->m_CameraManager = cameraManager;
    auto* occlusion = cam->AddComponent<OcclusionImageEffect>();
    occlusion->occlusionManager = depth;
    cam->SetActive(true);
    GameObject::Create("AR Session")->AddComponent<ARSession>();
    // The medium tier's post effects (its "effects": bloom and grain) are part of its frame.
    auto* volume = GameObject::Create("Volume")->AddComponent<PostProcessVolume>();
    volume->bloomLook.enabled = volume->grainLook.enabled = true;
    GameObject* service = GameObject::Create("LightingManager");
    service->SetActive(false);
    auto* lighting = service->AddComponent<Vexo::Lighting::LightingManager>();
    lighting->useLightAREstimation = lighting->useARHarmonics = lighting->useARLightDirection =
        true;
    lighting->SetCameraManager(cameraManager);
    service->SetActive(true);

    auto bundle = AssetBundle::LoadFromFile(cache / "scene1");
    if (!bundle) return bench.Fail(bundle.error());
    GameObject* scene = (*bundle)->LoadAsset<GameObjectAsset>("Scene")->Instantiate();
    scene->transform()->SetPosition({0.2f, 0, 1.07f});
    scene->transform()->SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    Vexo::Kestrani::SceneFlowManager::Find()->InitScene();
    sim->motion().Place({0.9f, 1.05f, -1.4f}, -16, -17);
    for (int i = 0; i < 240; ++i) bench.Frame();  // revealed, exposure settled
    bench.Screenshot(args.png);

    const HeightFog* fog = volume->profile().heightFog.get();
    std::printf("fog %s, occlusion %s\n", fog && fog->enabled ? "on" : "OFF",
                occlusion->IsEnabled() ? "on" : "OFF");
    HeightFog* fogSetting = volume->profile().heightFog.get();
    auto measure = [&](bool withOcclusion, bool withFog) {
        occlusion->SetEnabled(withOcclusion);
        fogSetting->enabled = withFog;
        camera->depthTextureMode =
            withOcclusion || withFog ? DepthTextureMode::Depth : DepthTextureMode::None;
        bench.Frame();
        return Percentile(bench.TimeFrames(args.frames).total, 0.5);
    };
    // Many short rounds of the four frames in turn, each round's differences taken within the
    // round and their medians kept: a busy machine slows whichever frames it happens to meet,
    // and a round is over before the load changes much.
    constexpr int kRounds = 15;
    std::vector<double> both, bare, occlusionOver, fogOver, passes, share;
    for (int round = 0; round < kRounds; ++round) {
        const double a = measure(true, true), o = measure(true, false), f = measure(false, true),
                     b = measure(false, false);
        both.push_back(a);
        bare.push_back(b);
        occlusionOver.push_back(o - b);
        fogOver.push_back(f - b);
        passes.push_back(a - b);
        share.push_back(100 * (a - b) / a);
    }
    std::printf("occlusion alone %.2f ms, fog alone %.2f ms over the bare frame\n",
                Percentile(occlusionOver, 0.5), Percentile(fogOver, 0.5));
    std::printf(
        "AR camera at %dx%d: with occlusion and fog %.2f ms, without %.2f ms: the passes "
        "%.2f ms, %.0f%% of the frame (target at most 25%%); medians of %d rounds\n",
        bench.width, bench.height, Percentile(both, 0.5), Percentile(bare, 0.5),
        Percentile(passes, 0.5), Percentile(share, 0.5), kRounds);
    std::printf("on %s, %d frames each\n", bench.device->description().c_str(), args.frames);
    XRRuntime::SetProvider(nullptr);
    fs::remove_all(cache);
    return 0;
}
