#pragma once
// Per-world state of the UI library: queued and applied input, one record per pointer, the
// debug GUI, and the live canvases and selectables. A subsystem of the engine: made on first
// use (which adds the frame hook), gone when the engine ends.
#include <map>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Subsystem.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEventData.h"

class Canvas;
class Graphic;
class Selectable;

namespace detail {

struct InputEvent {
    enum class Kind { Touch, MouseMove, MouseButton, Scroll, Key } kind;
    int id = 0;  // finger, button, or key
    TouchPhase phase = TouchPhase::Began;
    bool down = false;
    glm::vec2 position{0};
};

struct ButtonState {
    bool held = false, down = false, up = false;
};

struct InputState {
    std::vector<InputEvent> queue;
    std::vector<Touch> realTouches;
    std::vector<Touch> touches;  // as published: real ones, or the mouse's finger
    Touch mouseTouch;
    bool mouseTouchLive = false;
    ButtonState realMouse[3];
    ButtonState mouse[3];  // as published
    glm::vec2 mousePosition{0};
    glm::vec2 mouseDelta{0};
    glm::vec2 scrollDelta{0};
    std::map<int, ButtonState> keys;
    bool touchSupported = false;
    bool mouseAsTouch = true;
    bool simulateMouseWithTouches = true;
};

struct EventState {
    std::map<int, PointerEventData> pointers;
    int dragThreshold = 10;
    bool enabled = true;
};

struct GuiState {
    std::vector<GuiButtonRecord> buttons;
    glm::vec2 pressPosition{0};
    bool pressed = false;
    GUISkin skin;
};

struct UiWorld final : EngineSubsystem {
    explicit UiWorld(Engine& engine);

    InputState input;
    EventState events;
    GuiState gui;
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<Selectable>> selectables;
    std::vector<Ref<Graphic>> drawn;  // by the last draw-order pass
    // The frame and layout generation of the last layout pass.
    int layoutFrame = -1;
    unsigned layoutGeneration = 0;

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddSelectable(Selectable* s);
    void RemoveSelectable(Selectable* s);
};

// The current engine's UI state.
UiWorld& World();

}  // namespace detail
