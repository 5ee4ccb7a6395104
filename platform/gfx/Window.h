#pragma once
// A desktop window with a GL ES 3 context (SDL2), and its input as plain events for the host.
// Main thread only. Mouse positions are drawable pixels with (0, 0) at the lower left, the
// same space as screen points and the overlay.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

enum class WindowEventType {
    Quit,
    MouseDown,
    MouseMove,
    MouseUp,
    KeyDown,
    KeyUp,
    Resized,
    FocusGained,
    FocusLost,
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    glm::vec2 position{0};  // mouse events
    int button = 0;         // 1 left, 2 middle, 3 right
    std::string key;        // key events: the key's name, lower case ("w", "space", "escape")
    bool repeat = false;
    glm::ivec2 size{0};  // Resized: new drawable size
};

class Window {
public:
    static std::unique_ptr<Window> Open(int width, int height, const std::string& title,
                                        std::string* error = nullptr);
    // The first desktop's area free of panels and docks, in window units; zero when there is
    // no display.
    static glm::ivec2 UsableDesktopSize();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends what happened since the last call.
    void PollEvents(std::vector<WindowEvent>& out);
    // Queues a left-button press and release at a drawable point (lower-left origin), as the
    // desktop would report a click there; the next PollEvents returns both.
    void PushClick(glm::vec2 point);
    void SwapBuffers();
    // Vertical blanks per buffer swap (0: none). False when the driver refuses that count.
    bool SetSwapInterval(int interval);
    int swapInterval() const;
    bool MakeCurrent();
    void SetTitle(const std::string& title);
    glm::ivec2 size() const;          // window units
    glm::ivec2 drawableSize() const;  // pixels

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
