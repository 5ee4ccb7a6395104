#pragma once
// What the app is shown on: a phone-shaped desktop window, an off-screen screen (headless
// with --render), or nothing (headless). It sets the engine's screen and the display's safe
// area from the options, turns window events into input (the left mouse button is finger 0:
// press, drag, release), focus notices and the end of the run, and takes screenshots.
// In a window the app may render below the window's size (Screen's size is the render
// resolution, the display's native size is the window's): the frame is then stretched over
// the window and pointer positions are scaled back to Screen's pixels. Main thread only.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "host/Options.h"
#include "platform/engine/Result.h"
#include "platform/gfx/GraphicsDevice.h"

class Engine;
class RenderTexture;
class SceneRenderer;
class Window;

enum class DisplayMode { Window, Offscreen, None };

// --headless: never a window; --window: always one; otherwise a window when the desktop has a
// display. Without a window, --render renders off-screen.
DisplayMode ChooseDisplayMode(const HostOptions& options, bool displayPresent);
// DISPLAY or WAYLAND_DISPLAY is set.
bool DisplayPresent();

// Starts making the off-screen device the options ask for (nothing otherwise), so the GL
// driver loads while the rest of start-up runs; HostDisplay::Start takes it.
GraphicsDevice::Pending StartOffscreenDevice(const HostOptions& options);

// A window point (drawable pixels, lower-left origin) in Screen's pixels, the frame being
// stretched over the whole drawable.
glm::vec2 WindowToScreenPoint(glm::vec2 point, glm::ivec2 drawableSize, glm::ivec2 screenSize);

// The window's size for a screen of `wanted` pixels on a desktop whose free area is `usable`
// (zero: unknown): shrunk, keeping the phone's proportions, until it fits below a title bar,
// so the buttons at the screen's lower edge stay in sight.
glm::ivec2 FitWindowSize(glm::ivec2 wanted, glm::ivec2 usable);

// Screen's size once the window's drawable goes from `before` (zero: none yet) to `after`: it
// follows the window unless something (the app's resolution setting) has set it apart.
glm::ivec2 ScreenSizeAfterResize(glm::ivec2 screen, glm::ivec2 before, glm::ivec2 after);

// Aims the renderer's screen for a frame shown on an output of outputSize pixels: straight
// at it when Screen's size matches, otherwise at `frame` (made or resized to Screen's size).
// True when the rendered frame must then be stretched over the output.
bool AimScreenTarget(SceneRenderer& renderer, std::shared_ptr<RenderTexture>& frame,
                     glm::ivec2 outputSize);

class HostDisplay {
public:
    explicit HostDisplay(const HostOptions& options);
    ~HostDisplay();
    HostDisplay(const HostDisplay&) = delete;
    HostDisplay& operator=(const HostDisplay&) = delete;

    // Opens what the options ask for. A window that cannot open is fatal only when --window
    // asked for it (the error text is returned); otherwise the run goes on headless. Without
    // graphics for --render, one line says so and the run goes on without rendering.
    // An off-screen device already started is taken when the first frame is over (FinishStart)
    // or a screenshot is asked for, so the driver's start overlaps the first scene's loading;
    // it renders from the second frame on.
    std::string Start(Engine& engine, GraphicsDevice::Pending offscreen = {});
    void FinishStart();
    // Hands the window's events since the last call to the engine and the input system.
    // False once the window was closed.
    bool PumpEvents(Engine& engine);

    bool windowed() const { return window_ != nullptr; }
    bool rendering() const { return renderer_ != nullptr || pending_.started(); }
    // The window's current swap interval; -1 without a window.
    int swapInterval() const;

    // A click of the window's left button at a point of Screen's pixels, through the desktop's
    // own mouse events (so a scripted tap in a window takes a person's path); false without
    // a window.
    bool Click(glm::vec2 screenPoint);

    // Whether the window draws this frame (a fast run draws only as many frames as a person
    // could see); a screenshot draws the frame it takes.
    void SetDrawing(bool drawing) { drawing_ = drawing; }

    // PNG of the current frame (rendered now).
    Result<void> Screenshot(const std::string& path);

private:
    void RenderWindowFrame();
    void UseDevice();
    void FollowVSync();
    // The window's drawable became `size`: the native size follows it, Screen as above.
    void FollowDrawable(Engine& engine, glm::ivec2 size);
    glm::vec2 ToScreen(glm::vec2 windowPoint) const;

    HostOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GraphicsDevice> device_;
    GraphicsDevice::Pending pending_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::shared_ptr<RenderTexture> frame_;  // the frame at Screen's size, when not the window's
    Engine* engine_ = nullptr;
    int renderHook_ = 0;
    glm::ivec2 drawable_{0};  // the window's size as last followed
    bool fingerDown_ = false;
    int vsyncApplied_ = -1;  // the swap interval last given to the window
    bool drawing_ = true;
    bool lastFrameDrawn_ = false;
    // The right button held turns the phone: window pixels moved since the last take.
    bool turning_ = false;
    glm::vec2 turnFrom_{0};
    glm::vec2 turnDelta_{0};

public:
    glm::vec2 TakeTurnDelta() {
        glm::vec2 d = turnDelta_;
        turnDelta_ = {};
        return d;
    }
};
