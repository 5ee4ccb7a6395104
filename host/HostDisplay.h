#pragma once
// What the app is shown on: a phone-shaped desktop window, an off-screen screen (headless
// with --render), or nothing (headless). It sets the engine's screen and the display's safe
// area from the options, turns window events into input (the left mouse button is finger 0:
// press, drag, release), focus notices and the end of the run, and takes screenshots.
// Main thread only.
#include <memory>
#include <string>

#include "host/Options.h"

class Engine;
class GraphicsDevice;
class SceneRenderer;
class Window;

enum class DisplayMode { Window, Offscreen, None };

// --headless: never a window; --window: always one; otherwise a window when the desktop has a
// display. Without a window, --render renders off-screen.
DisplayMode ChooseDisplayMode(const HostOptions& options, bool displayPresent);
// DISPLAY or WAYLAND_DISPLAY is set.
bool DisplayPresent();

class HostDisplay {
public:
    explicit HostDisplay(const HostOptions& options);
    ~HostDisplay();
    HostDisplay(const HostDisplay&) = delete;
    HostDisplay& operator=(const HostDisplay&) = delete;

    // Opens what the options ask for. A window that cannot open is fatal only when --window
    // asked for it (the error text is returned); otherwise the run goes on headless. Without
    // graphics for --render, one line says so and the run goes on without rendering.
    std::string Start(Engine& engine);
    // Hands the window's events since the last call to the engine and the input system.
    // False once the window was closed.
    bool PumpEvents(Engine& engine);

    bool windowed() const { return window_ != nullptr; }
    bool rendering() const { return renderer_ != nullptr; }

    // PNG of the current frame (rendered now); false with a reason.
    bool Screenshot(const std::string& path, std::string& error);

private:
    HostOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GraphicsDevice> device_;
    std::unique_ptr<SceneRenderer> renderer_;
    bool fingerDown_ = false;
};
