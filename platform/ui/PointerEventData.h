#pragma once
// What a pointer handler is told: where the pointer is, where it went down, what it pressed,
// what is being dragged. One record lives per pointer (a touch's fingerId, or -1 for the
// mouse) from press to release. Handlers may change `position` before passing the record on
// (a scroll view following only the first finger does).
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/GameObject.h"

class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    glm::vec2 screenPosition{0};
    int sortingOrder = 0;  // of the canvas it was drawn with
    int depth = -1;        // draw order; higher is on top
    bool isValid() const { return gameObject.get() != nullptr; }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData {
public:
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    glm::vec2 position{0};  // screen pixels, lower-left origin
    glm::vec2 delta{0};     // since the last frame
    glm::vec2 pressPosition{0};
    glm::vec2 scrollDelta{0};
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last press
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;

    Ref<GameObject> pointerEnter;     // deepest object the pointer is over
    Ref<GameObject> pointerPress;     // object that took the press (down or click handler)
    Ref<GameObject> lastPress;        // the press before this one, for click counting
    Ref<GameObject> rawPointerPress;  // object hit at the press, handler or not
    Ref<GameObject> pointerDrag;      // object taking the drag
    std::vector<Ref<GameObject>> hovered;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta != glm::vec2(0); }
};
