/*
 * Opens an SDL window with a GL ES 3 context and turns SDL's event queue into WindowEvents. Open
 * builds the SDL objects step by step into Impl, whose destructor undoes whatever was reached, so
 * a failure halfway needs no cleanup of its own. Mouse positions cross between window units with y
 * down and drawable pixels with y up: PollEvents converts one way, PushClick the other.
 */
#include "platform/gfx/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;

    // Teardown runs in reverse order of creation: the context needs its window, and the window
    // needs the video subsystem. The null and false defaults let this run after an Open that
    // stopped at any step.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<Window> Window::Open(int width, int height, const std::string& title,
                                     std::string* error) {
    // SDL's error text is copied while the return value is built, before the half-built window is
    // destroyed and its SDL calls can overwrite that text.
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // The constructor is private, which rules out make_unique here.
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    Impl& impl = *w->impl_;
    // The hints must be set before video starts, since SDL consults them when it picks and loads
    // the GL library.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // EGL keeps the window on the same GL ES library the headless path uses.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display for a window");
    impl.videoStarted = true;
    // Attributes apply to windows and contexts created afterwards, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    impl.window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl.window) return fail("cannot open a window");
    impl.context = SDL_GL_CreateContext(impl.window);
    if (!impl.context) return fail("no GL ES 3 context for the window");
    SDL_GL_SetSwapInterval(1);
    return w;
}

// SDL counts subsystem starts, so the paired init and quit here work before a window exists and
// leave an open one's video running.
glm::ivec2 Window::UsableDesktopSize() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {0, 0};
    SDL_Rect area{};
    const bool known = SDL_GetDisplayUsableBounds(0, &area) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return known ? glm::ivec2(area.w, area.h) : glm::ivec2(0);
}

Window::~Window() = default;

bool Window::MakeCurrent() {
    return SDL_GL_MakeCurrent(impl_->window, impl_->context) == 0;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(impl_->window);
}

// SDL applies the interval to the context current on the calling thread, not to this object's
// window, so call MakeCurrent first if another context may be current.
bool Window::SetSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0;
}

int Window::swapInterval() const {
    return SDL_GL_GetSwapInterval();
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

// The inverse of toPixels in PollEvents. With an 800x600 window and a 1600x1200 drawable, (400,
// 300) becomes x = 400 * 800 / 1600 = 200 and y = (1200 - 300) * 600 / 1200 = 450, which
// PollEvents turns back into (400, 300). SDL takes whole window units, so x = 401 rounds to 201
// and comes back as 402. An empty drawable drops the click, as its size is the divisor.
void Window::PushClick(glm::vec2 point) {
    const glm::ivec2 ws = size(), ds = drawableSize();
    if (ds.x <= 0 || ds.y <= 0) return;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(impl_->window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(std::lround(point.x * ws.x / ds.x));
    e.button.y = static_cast<int>(std::lround((ds.y - point.y) * ws.y / ds.y));
    // SDL copies the event into its queue, so e can be reused for the release.
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void Window::PollEvents(std::vector<WindowEvent>& out) {
    // Window units to drawable pixels, y flipped to the lower-left origin.
    const glm::ivec2 ws = size(), ds = drawableSize();
    // A zero window size falls back to a scale of 1 instead of dividing by zero.
    const glm::vec2 scale(ws.x > 0 ? static_cast<float>(ds.x) / ws.x : 1.0f,
                          ws.y > 0 ? static_cast<float>(ds.y) / ws.y : 1.0f);
    auto toPixels = [&](int x, int y) { return glm::vec2(x * scale.x, ds.y - y * scale.y); };
    // The name follows the keyboard layout, because it comes from the keycode and not the
    // scancode. A key SDL has no name for gives an empty string.
    auto keyName = [](SDL_Keycode code) {
        std::string name = SDL_GetKeyName(code);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = WindowEventType::Quit;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown
                                                        : WindowEventType::MouseUp;
                ev.position = toPixels(e.button.x, e.button.y);
                ev.button = e.button.button;
                break;
            case SDL_MOUSEMOTION:
                ev.type = WindowEventType::MouseMove;
                ev.position = toPixels(e.motion.x, e.motion.y);
                // Only the left button is tracked during motion: 1 while it is held, otherwise 0,
                // even in a drag with another button.
                ev.button = (e.motion.state & SDL_BUTTON_LMASK) ? 1 : 0;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
                ev.key = keyName(e.key.keysym.sym);
                ev.repeat = e.key.repeat != 0;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    ev.type = WindowEventType::Resized;
                    // Asked afresh because the event itself carries window units, not pixels.
                    ev.size = drawableSize();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    ev.type = WindowEventType::FocusGained;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ev.type = WindowEventType::FocusLost;
                } else {
                    // Inside the switch, continue moves on to the next SDL event, so nothing is
                    // appended for this one.
                    continue;
                }
                break;
            default:
                continue;
        }
        out.push_back(std::move(ev));
    }
}
