/*
 * Runs an engine off screen at a fixed step of 1/60 s and times how long its scene takes to draw.
 * Open has to succeed before TimeFrames, which draws through the renderer created there, while
 * Frame needs only the engine and the clock. Failures are printed through Fail, whose return value
 * doubles as an exit code.
 */
#include "bench/HeadlessScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/render/ScreenCapture.h"

double Ms(Wall::time_point a, Wall::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    // With 9 samples, p = 0.5 gives 4.5, cut to index 4, the middle one; p = 1 gives 9, which the
    // min below pulls back to 8. The list must not be empty.
    const auto at = static_cast<size_t>(p * static_cast<double>(samples.size()));
    return samples[std::min(samples.size() - 1, at)];
}

DrawArgs ParseDrawArgs(int argc, char** argv, int defaultFrames) {
    DrawArgs args;
    args.frames = defaultFrames;
    // Arguments are read in pairs, so a last flag without a value is ignored. A frame count that
    // isn't a number reads as 0 and becomes 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--frames") args.frames = std::max(1, std::atoi(argv[i + 1]));
        if (a == "--png") args.png = argv[i + 1];
    }
    return args;
}

HeadlessScene::HeadlessScene(const char* program, int width, int height)
    : program(program), width(width), height(height), engine(clock) {
    engine.screen().width = width;
    engine.screen().height = height;
}

HeadlessScene::~HeadlessScene() {
    // The renderer was built on a reference to the device, so it has to go first.
    scene.reset();
    device.reset();
}

bool HeadlessScene::Open() {
    HeadlessOptions headless;
    headless.width = width;
    headless.height = height;
    std::string error;
    device = GraphicsDevice::CreateHeadless(headless, &error);
    if (!device) {
        Fail("no graphics: " + error);
        return false;
    }
    scene = std::make_unique<SceneRenderer>(*device);
    scene->autoRender = false;
    return true;
}

void HeadlessScene::Frame() {
    clock.Advance(1.0 / 60);
    engine.Frame();
}

void HeadlessScene::Screenshot(const std::string& png) {
    std::string error;
    if (!png.empty() && !ScreenCapture::CaptureScreenshot(png, &error)) Fail(error);
}

int HeadlessScene::Fail(const std::string& error) const {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
}

FrameTimes HeadlessScene::TimeFrames(int frames, const std::function<void()>& after) {
    for (int i = 0; i < 3; ++i) scene->RenderAll(false);
    scene->renderer().Finish();
    FrameTimes times;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Wall::now();
        scene->RenderAll(false);
        const auto t1 = Wall::now();
        // Without this wait, drawing left over from one frame would spill into the next one's
        // submit time.
        scene->renderer().Finish();
        const auto t2 = Wall::now();
        times.submit.push_back(Ms(t0, t1));
        times.wait.push_back(Ms(t1, t2));
        times.total.push_back(Ms(t0, t2));
        if (after) after();
    }
    return times;
}
