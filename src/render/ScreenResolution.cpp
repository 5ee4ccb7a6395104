/*
 * Passes the size straight to Screen and keeps the full-screen flag in a per-engine subsystem, so
 * a new engine starts with true whatever the previous one had set.
 */
#include "src/render/ScreenResolution.h"

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"

namespace {
// The running engine's choice; each engine starts full screen.
struct FullScreen final : EngineSubsystem {
    bool on = true;
};
bool& FullScreenFlag() {
    return Engine::Current().Subsystem<FullScreen>().on;
}
}  // namespace

void ScreenResolution::SetResolution(int width, int height, bool fullScreen) {
    Screen::SetSize(width, height);
    FullScreenFlag() = fullScreen;
}

bool ScreenResolution::fullScreen() {
    return FullScreenFlag();
}
