#pragma once
// Frame time, read by app code. Values change once per frame (and per fixed step for the
// fixed values); realtimeSinceStartup reads the clock.
class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
    static float realtimeSinceStartup();
    // Double precision for schedulers that compare long runs.
    static double timeAsDouble();
    static double realtimeAsDouble();
};

namespace detail {
struct TimeState {
    double time = 0, deltaTime = 0;
    double unscaledTime = 0, unscaledDeltaTime = 0;
    double fixedTime = 0, fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double timeScale = 1;
    int frameCount = 0;
    bool inFixedStep = false;
};
}  // namespace detail
