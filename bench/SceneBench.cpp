// The fixture diorama (primitives, lit materials, soft shadows, a point light, transparent and
// additive pieces) drawn off-screen at 540 x 1170 on the software renderer: time per frame,
// split into the CPU side (collecting, planning, GL calls) and the wait for the rasteriser,
// and the draw calls it takes, with and without instancing and shadows.
// Run: build/bench/scene_bench [--frames N] [--png FILE]
#include <cstdio>

#include "bench/HeadlessScene.h"
#include "platform/render/QualitySettings.h"
#include "tests/gfxsupport/FixtureScene.h"

namespace {
void Measure(HeadlessScene& bench, int frames, const char* label) {
    const FrameTimes t = bench.TimeFrames(frames);
    const RenderStats& s = bench.scene->frameStats();
    std::printf(
        "%-27s frame median %6.2f ms (best %6.2f, p90 %6.2f)  CPU %5.2f ms  raster %6.2f ms  "
        "draw calls %3d (shadow map %2d, instanced %2d)  triangles %6d  culled %d\n",
        label, Percentile(t.total, 0.5), Percentile(t.total, 0), Percentile(t.total, 0.9),
        Percentile(t.submit, 0.5), Percentile(t.wait, 0.5), s.drawCalls, s.shadowDrawCalls,
        s.instancedDraws, s.triangles, s.culled);
}
}  // namespace

int main(int argc, char** argv) {
    const DrawArgs args = ParseDrawArgs(argc, argv, 40);
    HeadlessScene bench("scene_bench", 540, 1170);
    if (!bench.Open()) return 1;
    DioramaStageOptions view;
    view.fieldOfView = 50;
    view.distance = DistanceToFit(
        1.2f, view.fieldOfView, static_cast<float>(bench.width) / static_cast<float>(bench.height));
    const FixtureScene fixture = BuildFixtureScene(view);
    bench.Frame();
    bench.Screenshot(args.png);

    SceneRenderer& scene = *bench.scene;
    std::printf("fixture diorama %dx%d on %s, %d renderers, %d frames each\n", bench.width,
                bench.height, bench.device->description().c_str(), fixture.renderers, args.frames);
    Measure(bench, args.frames, "instanced, soft shadows");
    QualitySettings::SetShadows(ShadowQuality::Disable);
    Measure(bench, args.frames, "instanced, no shadows");
    scene.instancing = false;
    Measure(bench, args.frames, "one draw each, no shadows");
    QualitySettings::SetShadows(ShadowQuality::All);
    Measure(bench, args.frames, "one draw each, soft shadows");
    scene.instancing = true;
    QualitySettings::SetShadows(ShadowQuality::All);
    return 0;
}
