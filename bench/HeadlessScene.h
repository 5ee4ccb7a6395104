#pragma once
// What the benchmarks that draw share: the engine on a manual clock with an off-screen device
// and the scene renderer, their command line (--frames N, --png FILE), and frame timings.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/render/SceneRenderer.h"

using Wall = std::chrono::steady_clock;

double Ms(Wall::time_point a, Wall::time_point b);
// The sample at fraction p of the sorted list: 0 the best, 0.5 the median.
double Percentile(std::vector<double> samples, double p);

struct DrawArgs {
    int frames = 0;
    std::string png;  // empty: no picture
};
DrawArgs ParseDrawArgs(int argc, char** argv, int defaultFrames);

// Milliseconds per frame drawn and not delivered: the CPU side (collecting, planning, GL
// calls), the wait for the rasteriser to finish, and both.
struct FrameTimes {
    std::vector<double> submit, wait, total;
};

class HeadlessScene {
public:
    // `program` heads the messages printed to stderr.
    HeadlessScene(const char* program, int width, int height);
    ~HeadlessScene();

    // The device and the renderer, drawing by hand (autoRender off); false, with the reason
    // printed, without graphics.
    bool Open();
    // One engine frame 1/60 s on.
    void Frame();
    // Saves the screen when `png` is set; a failure is printed and the run goes on.
    void Screenshot(const std::string& png);
    // Prints a failure; returns 1 for main to return.
    int Fail(const std::string& error) const;
    // Three frames to upload and compile, then `frames` timed ones; `after` runs after each,
    // outside the timings.
    FrameTimes TimeFrames(int frames, const std::function<void()>& after = {});

    const char* program;
    const int width, height;
    ManualClock clock;
    Engine engine;
    std::unique_ptr<GraphicsDevice> device;
    std::unique_ptr<SceneRenderer> scene;
};
