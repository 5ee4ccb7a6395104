/*
 * Builds the GL ES 3 context that drawing uses and refuses a second device while a GL generation
 * is live. A headless device comes in two steps: MakeHeadlessContext makes the EGL display and
 * context on whichever thread runs it and leaves them unbound, then Take calls AdoptHeadless to
 * bind them on the caller's thread, begin a generation and create the off-screen screen. A window
 * device skips the EGL part and uses the window's own context. Both paths end in FinishSetup, and
 * the screen methods then choose between window_ and screen_.
 */
#include "platform/gfx/GraphicsDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdlib>
#include <cstring>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Window.h"

struct GraphicsDevice::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;

    // Runs after an early return from MakeHeadlessContext as well as at the end of a device's
    // life, so each handle is tested before it is freed. The context is unbound first because EGL
    // puts off destroying one that is still current, and eglTerminate comes last because the other
    // calls need the display.
    ~Egl() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
    }
};

namespace {

// Matches a whole space-separated word, since one extension name can begin another. Looking for
// EGL_A in "EGL_AB EGL_A", the first hit is followed by B and passed over, and the search goes on
// from p + 1 to the second. A null list counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// Must come right after the failing call: eglGetError reports the thread's latest EGL call and
// resets the code.
std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", eglGetError());
    return std::string(what) + " failed (EGL error " + code + ")";
}

// Surfaceless Mesa first (no display, no GPU needed), then the default display.
EGLDisplay OpenDisplay(std::string& why) {
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay && HasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
        why = EglError("surfaceless EGL display");
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
    // A surfaceless failure noted above is kept as the reason. When the default display works
    // after such a failure, why still holds that text, so callers go by the returned display.
    if (why.empty()) why = EglError("default EGL display");
    return EGL_NO_DISPLAY;
}

}  // namespace

GraphicsDevice::GraphicsDevice() = default;

GraphicsDevice::~GraphicsDevice() {
    // egl_ is destroyed after this body, so the headless context still exists while the screen is
    // released.
    screen_.reset();
    if (window_) window_->MakeCurrent();
    // Everything made under this context goes with it; stale handles are left alone.
    if (adopted_) detail::GlEndGeneration();
}

struct GraphicsDevice::Pending::Made {
    std::unique_ptr<GraphicsDevice> device;
    std::string why;
};

std::unique_ptr<GraphicsDevice> GraphicsDevice::MakeHeadlessContext(std::string& why) {
    std::unique_ptr<GraphicsDevice> device(new GraphicsDevice());
    device->egl_ = std::make_unique<Egl>();
    Egl& egl = *device->egl_;
    egl.display = OpenDisplay(why);
    if (egl.display == EGL_NO_DISPLAY) return nullptr;
    // The bound API is per-thread state, which is why AdoptHeadless binds it again on its own
    // thread.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        why = EglError("eglBindAPI");
        return nullptr;
    }

    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES3_BIT,
                                    EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    const char* displayExt = eglQueryString(egl.display, EGL_EXTENSIONS);
    const bool noConfig = HasExtension(displayExt, "EGL_KHR_no_config_context");
    // Without a matching config the context can still be made where EGL allows one with no config.
    // The pbuffer below then has nothing to be made from, so that case needs surfaceless support
    // too.
    if (!eglChooseConfig(egl.display, configAttribs, &config, 1, &found) || found == 0) {
        if (!noConfig) {
            why = "no EGL config for GL ES 3";
            return nullptr;
        }
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                     EGL_NONE};
    egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (egl.context == EGL_NO_CONTEXT) {
        why = EglError("GL ES 3 context");
        return nullptr;
    }

    // Drawing always goes to framebuffer objects; a surface is only needed without
    // surfaceless support.
    if (!HasExtension(displayExt, "EGL_KHR_surfaceless_context")) {
        if (config == EGL_NO_CONFIG_KHR) {
            why = "neither surfaceless contexts nor a pbuffer config";
            return nullptr;
        }
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        egl.surface = eglCreatePbufferSurface(egl.display, config, pbufferAttribs);
        if (egl.surface == EGL_NO_SURFACE) {
            why = EglError("pbuffer surface");
            return nullptr;
        }
    }
    // The first binding finishes the driver's own start; the owner binds it again.
    if (!eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context)) {
        why = EglError("eglMakeCurrent");
        return nullptr;
    }
    // A context can be current on one thread at a time, so it is let go here for AdoptHeadless to
    // bind.
    eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return device;
}

bool GraphicsDevice::AdoptHeadless(const HeadlessOptions& options, std::string& why) {
    // Asked again although StartHeadlessOn asked: another device may have begun between the start
    // and Take.
    if (detail::GlGeneration() != 0) {
        why = "another graphics device is live";
        return false;
    }
    Egl& egl = *egl_;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        why = EglError("eglBindAPI");
        return false;
    }
    if (!eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context)) {
        why = EglError("eglMakeCurrent");
        return false;
    }
    // The member's initial value is the thread that constructed the device, which may be the
    // worker.
    owner_ = std::this_thread::get_id();
    // Begins before FinishSetup creates the screen, so that the screen's GL objects belong to this
    // generation.
    detail::GlBeginGeneration();
    adopted_ = true;
    screen_ = std::make_shared<RenderTexture>(options.width, options.height, 24);
    screen_->name = "headless screen";
    return FinishSetup(&why);
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateHeadless(const HeadlessOptions& options,
                                                               std::string* error) {
    return StartHeadlessOn(options, false).Take(error);
}

GraphicsDevice::Pending GraphicsDevice::StartHeadless(const HeadlessOptions& options) {
    return StartHeadlessOn(options, true);
}

GraphicsDevice::Pending GraphicsDevice::StartHeadlessOn(const HeadlessOptions& options,
                                                        bool worker) {
    // The environment is set here, on the caller's thread, never beside the driver reading it.
    if (options.forceSoftware) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    Pending pending;
    pending.options_ = options;
    // Checked before any EGL call: a second display would share and then end the first's.
    const bool refused = detail::GlGeneration() != 0;
    auto make = [refused] {
        auto made = std::make_shared<Pending::Made>();
        if (refused)
            made->why = "another graphics device is live";
        else
            made->device = MakeHeadlessContext(made->why);
        return made;
    };
    // A deferred make runs inside Take, on the thread that calls it. This serves CreateHeadless,
    // and also a refusal, which has no slow work to hand off. A future from an async launch waits
    // for its worker when destroyed, so dropping a Pending untaken can block.
    pending.made_ =
        std::async(worker && !refused ? std::launch::async : std::launch::deferred, make);
    return pending;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::Pending::Take(std::string* error) {
    if (!made_.valid()) return nullptr;
    // get() empties the future, so a second Take finds it invalid and returns null without
    // touching error.
    std::shared_ptr<Made> made = made_.get();
    std::unique_ptr<GraphicsDevice> device = std::move(made->device);
    std::string why = made->why;
    if (device && !device->AdoptHeadless(options_, why)) device.reset();
    if (!device && error) *error = "no headless graphics: " + why;
    return device;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateForWindow(Window& window,
                                                                std::string* error) {
    if (detail::GlGeneration() != 0) {
        if (error) *error = "another graphics device is live";
        return nullptr;
    }
    if (!window.MakeCurrent()) {
        if (error) *error = "cannot make the window's GL context current";
        return nullptr;
    }
    std::unique_ptr<GraphicsDevice> device(new GraphicsDevice());
    // Kept as a plain pointer and used again by the destructor, so the window must outlive the
    // device.
    device->window_ = &window;
    detail::GlBeginGeneration();
    device->adopted_ = true;
    std::string why;
    if (!device->FinishSetup(&why)) {
        if (error) *error = why;
        return nullptr;
    }
    return device;
}

bool GraphicsDevice::FinishSetup(std::string* error) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString answers null when no context is current, which makes this a test of the binding
    // as well.
    if (!renderer || !version) {
        if (error) *error = "GL does not answer";
        detail::GlEndGeneration();
        return false;
    }
    description_ = std::string(renderer) + ", " + version;
    if (screen_ && !screen_->Create()) {
        if (error) *error = "cannot create the off-screen screen";
        detail::GlEndGeneration();
        return false;
    }
    return true;
}

glm::ivec2 GraphicsDevice::screenSize() const {
    if (window_) return window_->drawableSize();
    return {screen_->width(), screen_->height()};
}

void GraphicsDevice::SetScreenSize(int width, int height) {
    if (screen_) screen_->Resize(width, height);
}

unsigned GraphicsDevice::screenFramebuffer() const {
    // Framebuffer 0 is the window's own; headless drawing goes to the framebuffer of screen_.
    return window_ ? 0u : screen_->NativeFramebuffer();
}

void GraphicsDevice::Present() {
    if (window_)
        window_->SwapBuffers();
    else
        glFinish();
}
