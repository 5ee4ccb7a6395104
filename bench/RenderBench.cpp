// The title screen as the main scene builds it (the start section's view at the end of its
// intro animation), rendered off-screen at 1080 x 2340: time per frame, split into the CPU
// side (collecting the UI, building its vertices, issuing GL calls) and the wait for the
// rasteriser to finish them, and the draw calls the frame takes.
// Run: build/bench/render_bench [--frames N] [--png FILE]
#include <cstdio>
#include <string>
#include <vector>

#include "bench/HeadlessScene.h"
#include "bench/TitleScreen.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/UiTypes.h"
#include "platform/uidraw/UiDraw.h"

int main(int argc, char** argv) {
    const DrawArgs args = ParseDrawArgs(argc, argv, 60);
    HeadlessScene bench("render_bench", 1080, 2340);
    RegisterEngineTypes();
    RegisterUiTypes();
    if (!bench.Open()) return 1;
    UiDraw::Attach();
    std::string error;
    if (!BuildTitleScreen(error)) return bench.Fail(error);
    // Wakes the objects, uploads the textures and fills the glyph atlas.
    for (int i = 0; i < 3; ++i) {
        bench.Frame();
        bench.scene->RenderAll();
    }
    bench.Screenshot(args.png);

    std::vector<double> collect;
    std::vector<UiItem> items;
    const FrameTimes t = bench.TimeFrames(args.frames, [&] {
        items.clear();
        const auto c0 = Wall::now();
        UiDraw::Collect(items);
        collect.push_back(Ms(c0, Wall::now()));
    });
    const RenderStats& stats = bench.scene->frameStats();

    std::printf("title screen %dx%d on %s, %d frames\n", bench.width, bench.height,
                bench.device->description().c_str(), args.frames);
    std::printf("frame        median %6.2f ms   p90 %6.2f ms\n", Percentile(t.total, 0.5),
                Percentile(t.total, 0.9));
    std::printf("  CPU submit median %6.2f ms   p90 %6.2f ms  (of it, UI collect %.3f ms)\n",
                Percentile(t.submit, 0.5), Percentile(t.submit, 0.9), Percentile(collect, 0.5));
    std::printf("  raster wait median %5.2f ms   p90 %6.2f ms\n", Percentile(t.wait, 0.5),
                Percentile(t.wait, 0.9));
    std::printf("overlay items %zu, draw calls %d (UI batches %d), triangles %d\n", items.size(),
                stats.drawCalls, stats.uiBatches, stats.triangles);
    UiDraw::Detach();
    return 0;
}
