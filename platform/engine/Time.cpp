/*
 * Reads the current engine's time state on each call and narrows it to float for app code. Inside
 * a fixed step, time and deltaTime give the fixed values, so the same code works in both phases.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace {
detail::TimeState& T() {
    return Engine::Current().time();
}
}  // namespace

// Near 100000 seconds a float moves in steps of about 0.008, so long runs should compare
// timeAsDouble.
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return T().inFixedStep ? T().fixedTime : T().time;
}
float Time::deltaTime() {
    return static_cast<float>(T().inFixedStep ? T().fixedDeltaTime : T().deltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(T().unscaledDeltaTime);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(T().fixedDeltaTime);
}
float Time::fixedTime() {
    return static_cast<float>(T().fixedTime);
}
float Time::timeScale() {
    return static_cast<float>(T().timeScale);
}
void Time::SetTimeScale(float s) {
    // Negative scales become 0, so -0.5 stops scaled time.
    T().timeScale = s < 0 ? 0 : s;
}
int Time::frameCount() {
    return T().frameCount;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeAsDouble());
}
double Time::realtimeAsDouble() {
    return Engine::Current().clock().Now();
}
