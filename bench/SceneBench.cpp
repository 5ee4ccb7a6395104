// The fixture diorama (primitives, lit materials, soft shadows, a point light, transparent and
// additive pieces) drawn off-screen at 540 x 1170 on the software renderer: time per frame,
// split into the CPU side (collecting, planning, GL calls) and the wait for the rasteriser,
// and the draw calls it takes, with and without instancing and shadows.
// Run: build/bench/scene_bench [--frames N] [--png FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenCapture.h"
#include "tests/gfxsupport/FixtureScene.h"

using Wall = std::chrono::steady_clock;

namespace {
constexpr int kWidth = 540, kHeight = 1170;

double Ms(Wall::time_point a, Wall::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void Measure(SceneRenderer& scene, int frames, const char* label) {
    std::vector<double> submit, wait, total;
    for (int i = 0; i < 3; ++i) scene.RenderAll(false);  // uploads and shader compiles
    scene.renderer().Finish();
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Wall::now();
        scene.RenderAll(false);
        const auto t1 = Wall::now();
        scene.renderer().Finish();
        const auto t2 = Wall::now();
        submit.push_back(Ms(t0, t1));
        wait.push_back(Ms(t1, t2));
        total.push_back(Ms(t0, t2));
    }
    const RenderStats& s = scene.frameStats();
    std::printf(
        "%-27s frame median %6.2f ms (best %6.2f, p90 %6.2f)  CPU %5.2f ms  raster %6.2f ms  "
        "draw calls %3d (shadow map %2d, instanced %2d)  triangles %6d  culled %d\n",
        label, Percentile(total, 0.5), Percentile(total, 0), Percentile(total, 0.9),
        Percentile(submit, 0.5), Percentile(wait, 0.5), s.drawCalls, s.shadowDrawCalls,
        s.instancedDraws, s.triangles, s.culled);
}
}  // namespace

int main(int argc, char** argv) {
    int frames = 40;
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
    HeadlessOptions headless;
    headless.width = kWidth;
    headless.height = kHeight;
    std::string error;
    auto device = GraphicsDevice::CreateHeadless(headless, &error);
    if (!device) {
        std::fprintf(stderr, "scene_bench: no graphics: %s\n", error.c_str());
        return 1;
    }
    SceneRenderer scene(*device);
    scene.autoRender = false;
    DioramaStageOptions view;
    view.fieldOfView = 50;
    view.distance = DistanceToFit(1.2f, view.fieldOfView, static_cast<float>(kWidth) / kHeight);
    const FixtureScene fixture = BuildFixtureScene(view);
    clock.Advance(1.0 / 60);
    engine.Frame();

    if (!png.empty() && !ScreenCapture::CaptureScreenshot(png, &error))
        std::fprintf(stderr, "scene_bench: %s\n", error.c_str());
    std::printf("fixture diorama %dx%d on %s, %d renderers, %d frames each\n", kWidth, kHeight,
                device->description().c_str(), fixture.renderers, frames);
    Measure(scene, frames, "instanced, soft shadows");
    QualitySettings::SetShadows(ShadowQuality::Disable);
    Measure(scene, frames, "instanced, no shadows");
    scene.instancing = false;
    Measure(scene, frames, "one draw each, no shadows");
    QualitySettings::SetShadows(ShadowQuality::All);
    Measure(scene, frames, "one draw each, soft shadows");
    scene.instancing = true;
    QualitySettings::SetShadows(ShadowQuality::All);
    return 0;
}
