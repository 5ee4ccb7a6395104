/*
 * Passes the size to the screen and remembers the full-screen flag, which goes back to true when
 * the engine shuts down.
 */
#include "src/render/ScreenResolution.h"

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"

namespace {
bool& Storage() {
    static bool fullScreen = true;
    return fullScreen;
}
bool& FullScreenFlag() {
    // Its address, not its value, identifies the hook.
    static const char key = 0;
    if (Engine* engine = Engine::CurrentOrNull())
        engine->EnsureHook(&key, FramePhase::Shutdown, [] { Storage() = true; });
    return Storage();
}
}  // namespace

void ScreenResolution::SetResolution(int width, int height, bool fullScreen) {
    Screen::SetSize(width, height);
    FullScreenFlag() = fullScreen;
}

bool ScreenResolution::fullScreen() {
    return FullScreenFlag();
}
