// The title screen as the main scene builds it (the start section's view at the end of its
// intro animation), rendered off-screen at 1080 x 2340: time per frame, split into the CPU
// side (collecting the UI, building its vertices, issuing GL calls) and the wait for the
// rasteriser to finish them, and the draw calls the frame takes.
// Run: build/bench/render_bench [--frames N] [--png FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/TitleScreen.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/UiTypes.h"
#include "platform/uidraw/UiDraw.h"

using Wall = std::chrono::steady_clock;

namespace {
constexpr int kWidth = 1080, kHeight = 2340;

double Ms(Wall::time_point a, Wall::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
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
    RegisterEngineTypes();
    RegisterUiTypes();

    HeadlessOptions headless;
    headless.width = kWidth;
    headless.height = kHeight;
    std::string error;
    auto device = GraphicsDevice::CreateHeadless(headless, &error);
    if (!device) {
        std::fprintf(stderr, "render_bench: no graphics: %s\n", error.c_str());
        return 1;
    }
    SceneRenderer scene(*device);
    scene.autoRender = false;
    UiDraw::Attach();
    if (!BuildTitleScreen(error)) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 1;
    }
    // Wakes the objects, uploads the textures and fills the glyph atlas.
    for (int i = 0; i < 3; ++i) {
        clock.Advance(1.0 / 60);
        engine.Frame();
        scene.RenderAll();
    }
    if (!png.empty() && !ScreenCapture::CaptureScreenshot(png, &error))
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());

    std::vector<double> submit, wait, total, collect;
    RenderStats stats;
    std::vector<UiItem> items;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Wall::now();
        scene.RenderAll(false);
        const auto t1 = Wall::now();
        scene.renderer().Finish();
        const auto t2 = Wall::now();
        submit.push_back(Ms(t0, t1));
        wait.push_back(Ms(t1, t2));
        total.push_back(Ms(t0, t2));
        stats = scene.frameStats();
        items.clear();
        const auto c0 = Wall::now();
        UiDraw::Collect(items);
        collect.push_back(Ms(c0, Wall::now()));
    }

    std::printf("title screen %dx%d on %s, %d frames\n", kWidth, kHeight,
                device->description().c_str(), frames);
    std::printf("frame        median %6.2f ms   p90 %6.2f ms\n", Percentile(total, 0.5),
                Percentile(total, 0.9));
    std::printf("  CPU submit median %6.2f ms   p90 %6.2f ms  (of it, UI collect %.3f ms)\n",
                Percentile(submit, 0.5), Percentile(submit, 0.9), Percentile(collect, 0.5));
    std::printf("  raster wait median %5.2f ms   p90 %6.2f ms\n", Percentile(wait, 0.5),
                Percentile(wait, 0.9));
    std::printf("overlay items %zu, draw calls %d (UI batches %d), triangles %d\n", items.size(),
                stats.drawCalls, stats.uiBatches, stats.triangles);
    UiDraw::Detach();
    return 0;
}
