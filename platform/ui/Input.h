#pragma once
// Touches, mouse and keys as the app reads them. The host (or a test) feeds raw events through
// InputSystem; they are applied at the start of the next frame, before anything updates, so
// every behaviour sees one picture per frame. Positions are screen pixels, lower-left origin.
//
// A touch is Began in its first frame, then Moved or Stationary, then Ended or Canceled for
// one frame before it goes. A press and release fed before the same frame still show as two
// frames (the release waits), so nothing misses a Began. By default the mouse's left button
// also appears as finger 0 while no real finger is down, and the first real finger also
// drives mouse button 0.
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};  // since the last frame
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// Printable keys are their lower-case ASCII codes.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift,
    RightControl,
    LeftControl,
    RightAlt,
    LeftAlt,
};

class Input {
public:
    static int touchCount();
    // Out of range: an error is logged and a default touch returned.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();

    // Buttons 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 mousePosition();
    static glm::vec2 mouseScrollDelta();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();

    // "Horizontal" and "Vertical" (arrow keys or WASD, -1..1) and "Mouse X", "Mouse Y"
    // (mouse motion this frame, 0.1 per pixel). No smoothing: GetAxis equals GetAxisRaw.
    // Unknown names read 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
};

// The host side of Input. Main thread; everything queued applies at the next frame.
class InputSystem {
public:
    // Began, Moved, Ended or Canceled (Stationary is implied by silence).
    static void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void InjectMouseMove(glm::vec2 position);
    static void InjectMouseButton(int button, bool down, glm::vec2 position);
    static void InjectScroll(glm::vec2 delta);
    static void InjectKey(KeyCode key, bool down);

    static void SetTouchSupported(bool supported);
    static void SetMouseAsTouch(bool on);
    static bool mouseAsTouch();
    static void SetSimulateMouseWithTouches(bool on);
    static bool simulateMouseWithTouches();

    // Applies what was queued; the frame loop calls it first thing each frame.
    static void Update();
    // Lifts every finger, button and key without events (tests, focus loss).
    static void Reset();
};
