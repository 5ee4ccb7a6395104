#include "host/HostDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/gfx/Window.h"
#include "platform/render/DisplaySettings.h"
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

DisplayMode ChooseDisplayMode(const HostOptions& o, bool displayPresent) {
    if (!o.headless && (o.window || displayPresent)) return DisplayMode::Window;
    return o.render ? DisplayMode::Offscreen : DisplayMode::None;
}

bool DisplayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

HostDisplay::HostDisplay(const HostOptions& options) : options_(options) {}

HostDisplay::~HostDisplay() {
    if (device_) GraphicsLog::SetHandler(nullptr);
    renderer_.reset();
    device_.reset();
    window_.reset();
}

std::string HostDisplay::Start(Engine& engine) {
    const HostOptions& o = options_;
    engine.screen().width = o.screenWidth;
    engine.screen().height = o.screenHeight;
    DisplaySettings::SetNativeSize(o.screenWidth, o.screenHeight);
    if (o.safeArea) {
        const auto& a = *o.safeArea;
        DisplaySettings::SetSafeArea({static_cast<float>(a[0]), static_cast<float>(a[1]),
                                      static_cast<float>(a[2]), static_cast<float>(a[3])});
    }

    DisplayMode mode = ChooseDisplayMode(o, DisplayPresent());
    std::string why;
    if (mode == DisplayMode::Window) {
        window_ = Window::Open(o.screenWidth, o.screenHeight, "Kestrani", &why);
        if (window_) {
            device_ = GraphicsDevice::CreateForWindow(*window_, &why);
            if (!device_) window_.reset();
        }
        if (!window_) {
            if (o.window) return "cannot open a window: " + why;
            Notice("no window (" + why + "); running headless");
            mode = o.render ? DisplayMode::Offscreen : DisplayMode::None;
        } else {
            // The drawable may have more pixels than the window has units (high-density screens).
            const glm::ivec2 size = window_->drawableSize();
            engine.screen().width = size.x;
            engine.screen().height = size.y;
        }
    }
    if (mode == DisplayMode::Offscreen) {
        HeadlessOptions headless;
        headless.width = o.screenWidth;
        headless.height = o.screenHeight;
        device_ = GraphicsDevice::CreateHeadless(headless, &why);
        if (!device_) Notice("--render: " + why + "; running without rendering");
    }
    if (device_) {
        GraphicsLog::SetHandler([](const std::string& m) { Debug::LogWarning("[Graphics] " + m); });
        renderer_ = std::make_unique<SceneRenderer>(*device_);
    }
    return {};
}

bool HostDisplay::PumpEvents(Engine& engine) {
    if (!window_) return true;
    std::vector<WindowEvent> events;
    window_->PollEvents(events);
    bool open = true;
    for (const WindowEvent& e : events) {
        switch (e.type) {
            case WindowEventType::Quit:
                open = false;
                break;
            case WindowEventType::MouseDown:
                if (e.button == 1 && !fingerDown_) {
                    fingerDown_ = true;
                    InputSystem::InjectTouch(0, TouchPhase::Began, e.position);
                }
                break;
            case WindowEventType::MouseMove:
                if (fingerDown_) InputSystem::InjectTouch(0, TouchPhase::Moved, e.position);
                break;
            case WindowEventType::MouseUp:
                if (e.button == 1 && fingerDown_) {
                    fingerDown_ = false;
                    InputSystem::InjectTouch(0, TouchPhase::Ended, e.position);
                }
                break;
            case WindowEventType::KeyDown:
            case WindowEventType::KeyUp:
                if (KeyCode key = KeyFor(e.key); key != KeyCode::None && !e.repeat)
                    InputSystem::InjectKey(key, e.type == WindowEventType::KeyDown);
                break;
            case WindowEventType::Resized:
                engine.screen().width = e.size.x;
                engine.screen().height = e.size.y;
                break;
            case WindowEventType::FocusGained:
            case WindowEventType::FocusLost:
                // A release outside the window never comes back to us.
                if (e.type == WindowEventType::FocusLost && fingerDown_) {
                    fingerDown_ = false;
                    InputSystem::InjectTouch(0, TouchPhase::Canceled, e.position);
                }
                engine.QueueFocus(e.type == WindowEventType::FocusGained);
                break;
        }
    }
    return open;
}

bool HostDisplay::Screenshot(const std::string& path, std::string& error) {
    if (!renderer_) {
        error = "screenshots need rendering: run with --render or in a window";
        return false;
    }
    return ScreenCapture::CaptureScreenshot(path, &error);
}
