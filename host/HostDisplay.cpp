/*
 * Puts the app in a desktop window, on an off-screen device or on nothing, and carries window
 * input back to the engine. Start picks the mode; in a window it adds a render hook that runs
 * RenderWindowFrame, while an off-screen device may stay pending until FinishStart or Screenshot
 * takes it. PumpEvents turns window events into touches, keys, focus notices and turn movement.
 * Drawing and pointer input share one scaling between Screen's pixels and the window's drawable,
 * so a frame rendered at another size still lines up with the pointer. The renderer is built on
 * the device and the device on the window, which fixes the teardown order.
 */
#include "host/HostDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "host/SystemScreens.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Window.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Input.h"

namespace {

void Notice(const std::string& line) {
    std::fprintf(stderr, "kestrani: %s\n", line.c_str());
}

// Window key names to the app's key codes; keys without one are not passed on.
KeyCode KeyFor(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        // The cast relies on KeyCode giving letters and digits their character codes, so "a"
        // becomes the key with value 97. Other single characters, capitals included, go on to the
        // table and come out as None.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<KeyCode>(c);
    }
    static const std::map<std::string, KeyCode> named = {
        {"space", KeyCode::Space},
        {"return", KeyCode::Return},
        {"escape", KeyCode::Escape},
        {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},
        {"delete", KeyCode::Delete},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"left shift", KeyCode::LeftShift},
        {"right shift", KeyCode::RightShift},
        {"left ctrl", KeyCode::LeftControl},
        {"right ctrl", KeyCode::RightControl},
        {"left alt", KeyCode::LeftAlt},
        {"right alt", KeyCode::RightAlt},
    };
    auto it = named.find(name);
    return it == named.end() ? KeyCode::None : it->second;
}

}  // namespace

// headless is tested first, so it wins if both flags are set. The window flag passes the first
// test even without a desktop, which is why Start checks for a desktop itself before it acts on
// the mode.
DisplayMode ChooseDisplayMode(const HostOptions& o, bool displayPresent) {
    if (!o.headless && (o.window || displayPresent)) return DisplayMode::Window;
    return o.render ? DisplayMode::Offscreen : DisplayMode::None;
}

bool DisplayPresent() {
    // A variable that is set but empty counts as no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

GraphicsDevice::Pending StartOffscreenDevice(const HostOptions& o) {
    // Uses the same choice as Start, so no driver is loaded for a run that will open a window or
    // render nothing. If the window then fails to open, Start makes the off-screen device itself.
    if (ChooseDisplayMode(o, DisplayPresent()) != DisplayMode::Offscreen) return {};
    HeadlessOptions headless;
    headless.width = o.screenWidth;
    headless.height = o.screenHeight;
    return GraphicsDevice::StartHeadless(headless);
}

glm::vec2 WindowToScreenPoint(glm::vec2 point, glm::ivec2 drawableSize, glm::ivec2 screenSize) {
    // A drawable without area would mean dividing by zero, so the point is passed back unscaled.
    // Otherwise, with a 1080x2340 drawable and a 540x1170 screen, (200, 400) becomes (100, 200).
    if (drawableSize.x <= 0 || drawableSize.y <= 0) return point;
    return point * glm::vec2(screenSize) / glm::vec2(drawableSize);
}

glm::ivec2 FitWindowSize(glm::ivec2 wanted, glm::ivec2 usable) {
    constexpr int kTitleBar = 40;
    const glm::ivec2 room(usable.x, usable.y - kTitleBar);
    // An unknown desktop size arrives as zero and leaves room.y negative, so it takes this exit
    // too. Windows are only ever shrunk here, never enlarged.
    if (room.x <= 0 || room.y <= 0 || (wanted.x <= room.x && wanted.y <= room.y)) return wanted;
    // The smaller ratio makes both sides fit. Wanting 500x1000 on a usable 800x540 leaves room for
    // 800x500; the ratios are 1.6 and 0.5, so the window becomes 250x500.
    const double scale =
        std::min(static_cast<double>(room.x) / wanted.x, static_cast<double>(room.y) / wanted.y);
    // The cast rounds down, which keeps the result within the room; the floor of 1 stops a very
    // narrow size from reaching zero.
    return {std::max(1, static_cast<int>(wanted.x * scale)),
            std::max(1, static_cast<int>(wanted.y * scale))};
}

glm::ivec2 ScreenSizeAfterResize(glm::ivec2 screen, glm::ivec2 before, glm::ivec2 after) {
    // Screen counts as set apart when it no longer equals the drawable it last followed. With
    // 540x1170 before and 1080x2340 after, a screen of 540x1170 grows to 1080x2340, but one of
    // 270x585 stays as it is. The first call has a zero `before` and so takes the window's size.
    const bool setApart = before != glm::ivec2(0) && screen != before;
    return setApart ? screen : after;
}

bool AimScreenTarget(SceneRenderer& renderer, std::shared_ptr<RenderTexture>& frame,
                     glm::ivec2 outputSize) {
    // A render texture needs at least one pixel each way, so a zero Screen size is raised to 1.
    const glm::ivec2 screen(std::max(1, Screen::width()), std::max(1, Screen::height()));
    if (screen == outputSize) {
        // Both the renderer and the caller hold the texture, so both references are dropped;
        // otherwise it would stay alive unused.
        renderer.screenTarget = nullptr;
        frame.reset();
        return false;
    }
    if (!frame) {
        frame = std::make_shared<RenderTexture>(screen.x, screen.y, 24);
        frame->name = "screen below the window's size";
    } else if (frame->width() != screen.x || frame->height() != screen.y) {
        // The texture is resized in place and the pointer stays the same. Screenshot depends on
        // knowing this: it compares sizes as well as pointers to notice a new target.
        frame->Resize(screen.x, screen.y);
    }
    renderer.screenTarget = frame;
    return true;
}

HostDisplay::HostDisplay(const HostOptions& options) : options_(options) {}

// The hook captures `this`, so it must go before the members it uses. Then whatever was built on
// something else is released first: renderer and frame, then the device, then the window.
HostDisplay::~HostDisplay() {
    // The engine may already be gone at the end of a run; then so is its hook.
    if (renderHook_ && Engine::CurrentOrNull() == engine_) engine_->RemoveHook(renderHook_);
    if (device_) GraphicsLog::SetHandler(nullptr);
    renderer_.reset();
    frame_.reset();
    device_.reset();
    window_.reset();
}

std::string HostDisplay::Start(Engine& engine, GraphicsDevice::Pending offscreen) {
    const HostOptions& o = options_;
    engine.screen().width = o.screenWidth;
    engine.screen().height = o.screenHeight;
    DisplaySettings::SetNativeSize(o.screenWidth, o.screenHeight);
    if (o.safeArea) {
        const auto& a = *o.safeArea;
        DisplaySettings::SetSafeArea({static_cast<float>(a[0]), static_cast<float>(a[1]),
                                      static_cast<float>(a[2]), static_cast<float>(a[3])});
    }

    const bool displayPresent = DisplayPresent();
    // Only an explicit --window makes a missing desktop fatal. Past this point a run without a
    // desktop can no longer be in Window mode.
    if (o.window && !displayPresent)
        return "--window needs a desktop to open on, and neither DISPLAY nor WAYLAND_DISPLAY is "
               "set; run with --headless to go without one";
    DisplayMode mode = ChooseDisplayMode(o, displayPresent);
    // Without a desktop the run goes on unseen; a run that did not ask for that says so.
    if (!o.headless && !displayPresent)
        Notice("no desktop (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless");
    std::string why;
    if (mode == DisplayMode::Window) {
        const glm::ivec2 size =
            FitWindowSize({o.screenWidth, o.screenHeight}, Window::UsableDesktopSize());
        window_ = Window::Open(size.x, size.y, "Kestrani", &why);
        if (window_) {
            device_ = GraphicsDevice::CreateForWindow(*window_, &why);
            // A window without a graphics device is of no use, so it is closed, and both failures
            // meet in the branch below with their reason in `why`.
            if (!device_) window_.reset();
        }
        if (!window_) {
            if (o.window) return "cannot open a window: " + why;
            Notice("no window (" + why + "); running headless");
            mode = o.render ? DisplayMode::Offscreen : DisplayMode::None;
        } else {
            // The drawable may have more pixels than the window has units (high-density screens).
            FollowDrawable(engine, window_->drawableSize());
        }
    }
    if (mode == DisplayMode::Offscreen) {
        // The early return leaves device_ and renderer_ empty until FinishStart. rendering()
        // already answers true in the meantime because it also looks at pending_.
        if (offscreen.started()) {
            pending_ = std::move(offscreen);
            return {};
        }
        HeadlessOptions headless;
        headless.width = o.screenWidth;
        headless.height = o.screenHeight;
        device_ = GraphicsDevice::CreateHeadless(headless, &why);
        if (!device_) Notice("--render: " + why + "; running without rendering");
    }
    // The renderer must exist before the window branch below touches it. In Window mode a window
    // that is still open here has a device as well.
    if (device_) UseDevice();
    if (window_) {
        // The window's frame may need stretching, so the host renders it rather than the
        // renderer's own frame hook.
        renderer_->autoRender = false;
        // The engine is remembered only when a hook was added, so the destructor can tell whether
        // that same engine is still the current one.
        engine_ = &engine;
        renderHook_ = engine.AddHook(FramePhase::Render, [this] { RenderWindowFrame(); });
    }
    return {};
}

void HostDisplay::FinishStart() {
    // Makes repeated calls harmless: pending_ is cleared after the take, so the device is taken
    // once. If the take fails, device_ and renderer_ stay empty and rendering() turns false.
    if (!pending_.started()) return;
    std::string why;
    device_ = pending_.Take(&why);
    pending_ = {};
    if (device_)
        UseDevice();
    else
        Notice("--render: " + why + "; running without rendering");
}

void HostDisplay::UseDevice() {
    GraphicsLog::SetHandler([](const std::string& m) { Debug::LogWarning("[Graphics] " + m); });
    renderer_ = std::make_unique<SceneRenderer>(*device_);
}

void HostDisplay::FollowDrawable(Engine& engine, glm::ivec2 size) {
    ScreenState& screen = engine.screen();
    // The new size must be worked out before drawable_ is overwritten, since the comparison needs
    // the size the window had last time.
    const glm::ivec2 next = ScreenSizeAfterResize({screen.width, screen.height}, drawable_, size);
    drawable_ = size;
    DisplaySettings::SetNativeSize(size.x, size.y);
    screen.width = next.x;
    screen.height = next.y;
}

glm::vec2 HostDisplay::ToScreen(glm::vec2 windowPoint) const {
    return WindowToScreenPoint(windowPoint, window_->drawableSize(),
                               {Screen::width(), Screen::height()});
}

int HostDisplay::swapInterval() const {
    return window_ ? window_->swapInterval() : -1;
}

// The app's vertical sync count (per quality tier and section) is the window's swap interval.
void HostDisplay::FollowVSync() {
    const int wanted = QualitySettings::vSyncCount();
    if (wanted == vsyncApplied_) return;
    // Recorded before it is tried, so a value the window refuses is not tried again, with another
    // notice, on every frame. It therefore holds what the app asked for, even when the fallback to
    // 1 was used; swapInterval() reports the window's own value.
    vsyncApplied_ = wanted;
    if (window_->SetSwapInterval(wanted)) return;
    // Some drivers take 0 and 1 only: every blank is the nearest they offer to "every n-th".
    if (wanted > 1 && window_->SetSwapInterval(1)) return;
    Notice("the window cannot use a swap interval of " + std::to_string(wanted));
}

void HostDisplay::RenderWindowFrame() {
    // Set before the early return so that Screenshot can tell whether the last frame was skipped
    // and has to be rendered first.
    lastFrameDrawn_ = drawing_;
    if (!drawing_) return;
    FollowVSync();
    if (!AimScreenTarget(*renderer_, frame_, window_->drawableSize())) {
        renderer_->RenderAll();
        return;
    }
    // The scene has been rendered into frame_, so it still has to be stretched over the window's
    // own surface before it is presented.
    renderer_->RenderAll(false);
    renderer_->renderer().Blit(frame_, nullptr);
    device_->Present();
}

bool HostDisplay::Click(glm::vec2 screenPoint) {
    if (!window_) return false;
    const glm::ivec2 drawable = window_->drawableSize();
    const glm::ivec2 screen(std::max(1, Screen::width()), std::max(1, Screen::height()));
    // The inverse of WindowToScreenPoint: PumpEvents scales the click back when it polls it. On a
    // 1080x2340 drawable with a 540x1170 screen, (100, 200) is pushed as (200, 400).
    window_->PushClick(screenPoint * glm::vec2(drawable) / glm::vec2(screen));
    return true;
}

bool HostDisplay::PumpEvents(Engine& engine) {
    if (!window_) return true;
    std::vector<WindowEvent> events;
    window_->PollEvents(events);
    bool open = true;
    for (const WindowEvent& e : events) {
        switch (e.type) {
            case WindowEventType::Quit:
                // The loop goes on after a quit, so the other events of this batch are still
                // delivered.
                open = false;
                break;
            case WindowEventType::MouseDown:
                // The OS's own screens sit over the app and take the press.
                if (e.button == 1 && !fingerDown_ && SystemScreens::Active()) {
                    // fingerDown_ stays false for this press, so the moves and the release that
                    // follow it do not reach the app as a touch without a beginning.
                    SystemScreens::Press(ToScreen(e.position));
                    break;
                }
                if (e.button == 3) turning_ = true, turnFrom_ = e.position;
                if (e.button == 1 && !fingerDown_) {
                    fingerDown_ = true;
                    InputSystem::InjectTouch(0, TouchPhase::Began, ToScreen(e.position));
                }
                break;
            case WindowEventType::MouseMove:
                // Each move adds only the step since the last one: from x 100 to 110 to 125 adds
                // 10 and then 15. The sum is kept in window pixels until TakeTurnDelta empties it.
                if (turning_) turnDelta_ += e.position - turnFrom_, turnFrom_ = e.position;
                if (fingerDown_)
                    InputSystem::InjectTouch(0, TouchPhase::Moved, ToScreen(e.position));
                break;
            case WindowEventType::MouseUp:
                if (e.button == 3) turning_ = false;
                if (e.button == 1 && fingerDown_) {
                    fingerDown_ = false;
                    InputSystem::InjectTouch(0, TouchPhase::Ended, ToScreen(e.position));
                }
                break;
            case WindowEventType::KeyDown:
            case WindowEventType::KeyUp:
                // Repeats are dropped, so a held key is injected as one press and one release.
                if (KeyCode key = KeyFor(e.key); key != KeyCode::None && !e.repeat)
                    InputSystem::InjectKey(key, e.type == WindowEventType::KeyDown);
                break;
            case WindowEventType::Resized:
                // Applied at once, so pointer events later in the same batch are scaled with the
                // new Screen size.
                FollowDrawable(engine, e.size);
                break;
            case WindowEventType::FocusGained:
            case WindowEventType::FocusLost:
                // A release outside the window never comes back to us.
                if (e.type == WindowEventType::FocusLost && fingerDown_) {
                    fingerDown_ = false;
                    InputSystem::InjectTouch(0, TouchPhase::Canceled, ToScreen(e.position));
                }
                engine.QueueFocus(e.type == WindowEventType::FocusGained);
                break;
        }
    }
    return open;
}

Result<void> HostDisplay::Screenshot(const std::string& path) {
    // A device that is still pending would leave renderer_ empty and fail the check below, so it
    // is taken now.
    FinishStart();
    if (!renderer_) return Error{"screenshots need rendering: run with --render or in a window"};
    // What the app rendered: at Screen's size, before any stretching over the window. A target
    // aimed only now holds no frame yet.
    if (window_) {
        const RenderTexture* before = renderer_->screenTarget.get();
        // The size is copied before aiming because AimScreenTarget may resize this same texture.
        const glm::ivec2 beforeSize =
            before ? glm::ivec2(before->width(), before->height()) : glm::ivec2(0);
        const bool aimedNow = AimScreenTarget(*renderer_, frame_, window_->drawableSize()) &&
                              (renderer_->screenTarget.get() != before ||
                               glm::ivec2(frame_->width(), frame_->height()) != beforeSize);
        // Renders only when the target is new or resized, or when the last frame was skipped;
        // otherwise the last frame is captured as it stands.
        if (aimedNow || !lastFrameDrawn_) renderer_->RenderAll(false);
    }
    if (std::string error; !ScreenCapture::CaptureScreenshot(path, &error)) return Error{error};
    return {};
}
