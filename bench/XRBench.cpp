// The simulated phone, two costs:
//  - its per-frame work outside rendering: view sampling, tracking, plane coverage and
//    updates, the plane manager's events and four ray casts, with 20 planes tracked
//    (target: at most 1 ms on one core);
//  - the camera image and depth of one camera frame at 1280 x 720 on the software renderer,
//    waited for until the rasteriser is done (the app's frame at 45 fps is 22 ms).
// Run: build/bench/xr_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/xr/ARPlaneManager.h"
#include "platform/xr/ARRaycastManager.h"
#include "platform/xr/ARSession.h"
#include "platform/xr/XRRuntime.h"
#include "platform/xr/sim/SimDevice.h"

namespace {

// A hall with tables in rows, so that a turn on the spot finds 20 planes or more.
SimRoom Hall() {
    SimRoomDefinition d;
    d.name = "hall";
    d.floor = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    d.floorLook = {{0.6f, 0.45f, 0.3f}, "wood", 0.9f};
    d.wallLook = {{0.8f, 0.8f, 0.75f}, "plaster", 0.5f};
    d.ceilingLook = {{0.9f, 0.9f, 0.9f}, "plain", 0.05f};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            SimFurniture f;
            f.name = "table " + std::to_string(i) + "-" + std::to_string(j);
            const float a = static_cast<float>(i) * 60.0f, r = 1.6f + static_cast<float>(j) * 1.1f;
            const glm::vec2 c(std::sin(glm::radians(a)) * r, std::cos(glm::radians(a)) * r);
            f.min = {c.x - 0.35f, 0, c.y - 0.35f};
            f.max = {c.x + 0.35f, 0.45f + 0.1f * static_cast<float>(j), c.y + 0.35f};
            f.look = {{0.5f, 0.35f, 0.25f}, "wood", 0.8f};
            d.furniture.push_back(f);
        }
    d.lights.push_back({"sun", {}, {0.3f, -0.8f, 0.5f}, {1, 0.97f, 0.9f}, 0.6f, 5600});
    d.ambient = glm::vec3(0.4f);
    d.start = {0, 1.4f, 0};
    d.startPitch = -40;
    SimRoom room;
    std::string error;
    room.LoadDefinition(d, error);
    return room;
}

struct World {
    ManualClock clock;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(clock);
    std::shared_ptr<SimDevice> sim = std::make_shared<SimDevice>();
    ARPlaneManager* planes = nullptr;
    ARRaycastManager* raycaster = nullptr;
    int frame = 0;

    explicit World(bool render) {
        sim->UseRoom(Hall());
        sim->SetRenderImages(render);
        XRRuntime::SetProvider(sim);
        XRRuntime::SetCameraPermissionSource([] { return true; });
        GameObject::Create("AR Session")->AddComponent<ARSession>();
        GameObject* origin = GameObject::Create("AR Session Origin");
        planes = origin->AddComponent<ARPlaneManager>();
        raycaster = origin->AddComponent<ARRaycastManager>();
    }
    void Frame() {
        clock.Advance(1.0 / 60);
        ++frame;
        engine->Frame();
    }
};

void BM_SimulatorFrameWith20Planes(benchmark::State& state) {
    World w(false);
    // Turn slowly on the spot until the tables and the floor around are found.
    for (int turn = 0; turn < 8 && w.planes->trackablesCount() < 20; ++turn) {
        w.sim->motion().TurnBy(360, 0, 24);
        while (w.sim->motion().busy() && w.planes->trackablesCount() < 20) w.Frame();
    }
    state.counters["planes"] = w.planes->trackablesCount();
    if (w.planes->trackablesCount() < 20)
        state.SkipWithError(
            ("only " + std::to_string(w.planes->trackablesCount()) + " planes were found").c_str());
    w.sim->motion().TurnBy(3600, 0, 240);  // keep looking around while measuring
    std::vector<ARRaycastHit> hits;
    for (auto _ : state) {
        w.Frame();
        for (int i = 0; i < 4; ++i) {
            const float a = static_cast<float>(w.frame * 4 + i);
            w.raycaster->Raycast(
                Ray{{0, 1.4f, 0}, glm::normalize(glm::vec3(std::sin(a), -1, std::cos(a)))}, hits,
                TrackableType::PlaneWithinPolygon);
        }
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_SimulatorFrameWith20Planes)->Unit(benchmark::kMicrosecond);

void BM_CameraImageAndDepth1280x720(benchmark::State& state) {
    std::string error;
    auto device = GraphicsDevice::CreateHeadless({}, &error);
    if (!device) {
        state.SkipWithError(("no graphics: " + error).c_str());
        for (auto _ : state) {
        }
        return;
    }
    SceneRenderer scene(*device);
    scene.autoRender = false;
    World w(true);
    for (const XRCameraConfiguration& c : w.sim->configurations())
        if (c.resolution == glm::ivec2(1280, 720) && c.requiresDepthSensor)
            w.sim->SetCurrentConfiguration(c);
    w.sim->SetEnvironmentDepthRequested(true);
    w.sim->SetRunning(true);
    double t = 0;
    for (int i = 0; i < 10; ++i)
        w.sim->Update(t += 1.0 / 30, 1.0 / 30);  // build and upload the room
    for (auto _ : state) {
        // Each call is a due camera frame: sampling, the image render, the depth image.
        w.sim->Update(t += 1.0 / 30, 1.0 / 30);
        scene.renderer().Finish();
    }
    const XRDepthImage* depth = w.sim->environmentDepth();
    state.counters["depth_px"] = depth ? depth->width * depth->height : 0;
}
BENCHMARK(BM_CameraImageAndDepth1280x720)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
