#pragma once
// The GL ES 3 context everything draws with: headless (EGL without a display, Mesa's software
// rasteriser when there is no GPU) or a desktop window's. One device at a time; create it
// (or take a pending one), and make every GL call, on the main thread. GL objects made under a
// device are freed with it: resources keep their pixels and rebuild their GL side under the next
// device.
#include <future>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <thread>

class RenderTexture;
class Window;

struct HeadlessOptions {
    int width = 540;  // size of the off-screen "screen"
    int height = 1170;
    bool forceSoftware = true;  // sets LIBGL_ALWAYS_SOFTWARE unless the environment has it
};

class GraphicsDevice {
public:
    // A headless device being made on a worker thread: loading and starting the GL driver is
    // most of its cost, and needs nothing of the rest of start-up. Take() on the main thread
    // waits for it and makes its context current there; dropped untaken, it is freed.
    class Pending {
    public:
        Pending() = default;
        bool started() const { return made_.valid(); }
        // As CreateHeadless answers, once; null when nothing was started.
        std::unique_ptr<GraphicsDevice> Take(std::string* error = nullptr);

    private:
        friend class GraphicsDevice;
        struct Made;
        HeadlessOptions options_;
        std::future<std::shared_ptr<Made>> made_;
    };

    // Null with a reason when no EGL/GL ES 3 context can be had (callers then run without
    // rendering).
    static std::unique_ptr<GraphicsDevice> CreateHeadless(const HeadlessOptions& options = {},
                                                          std::string* error = nullptr);
    // Starts CreateHeadless's work on a worker thread; call on the main thread.
    static Pending StartHeadless(const HeadlessOptions& options = {});
    static std::unique_ptr<GraphicsDevice> CreateForWindow(Window& window,
                                                           std::string* error = nullptr);
    ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    bool headless() const { return window_ == nullptr; }
    glm::ivec2 screenSize() const;
    // Headless: resizes the off-screen screen. A window's screen follows the window.
    void SetScreenSize(int width, int height);
    // GL_RENDERER and GL_VERSION, for logs.
    const std::string& description() const { return description_; }

    // Backend: the screen's framebuffer and, headless, the texture behind it.
    unsigned screenFramebuffer() const;
    RenderTexture* headlessScreen() const { return screen_.get(); }
    // Window: shows the frame. Headless: waits for the rasteriser.
    void Present();
    // True on the thread that made the device, the only one that may draw.
    bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }

private:
    GraphicsDevice();
    bool FinishSetup(std::string* error);
    // The EGL display and context, made on any thread and left current on none.
    static std::unique_ptr<GraphicsDevice> MakeHeadlessContext(std::string& why);
    static Pending StartHeadlessOn(const HeadlessOptions& options, bool worker);
    // Makes the context current on this thread, which then owns the device.
    bool AdoptHeadless(const HeadlessOptions& options, std::string& why);

    struct Egl;
    std::unique_ptr<Egl> egl_;
    Window* window_ = nullptr;
    std::shared_ptr<RenderTexture> screen_;
    std::string description_;
    std::thread::id owner_ = std::this_thread::get_id();
    bool adopted_ = false;  // its GL objects' generation began
};
