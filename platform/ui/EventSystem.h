#pragma once
// Pointer events for the UI. Each frame every touch (or, with the mouse not standing in for a
// finger, the mouse) is hit-tested against the graphics from the top down: canvases by sort
// order, graphics by draw order, skipping those that are not raycast targets or sit under a
// canvas group that lets pointers through. Then, on the handlers of the hit object or its
// parents (see EventInterfaces.h): enter/exit as the pointer moves, down at the press, begin
// drag once it has moved pixelDragThreshold pixels, drag while it moves, up and end drag at
// the release, and click when released over the object that took the press and no drag
// started elsewhere. Pointer ids are touch fingerIds, and -1 for the mouse.
#include <glm/glm.hpp>
#include <vector>

#include "platform/ui/EventInterfaces.h"

class EventSystem {
public:
    // Every hit under the point, topmost first.
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition);
    static bool IsPointerOverGameObject(int pointerId = -1);
    // The live record of a pointer between its press and release (the mouse's always);
    // none otherwise.
    static const PointerEventData* pointerData(int pointerId);

    static int pixelDragThreshold();
    static void SetPixelDragThreshold(int pixels);
    static bool enabled();
    static void SetEnabled(bool on);

    // The frame loop's pointer pass (after input and layout).
    static void Process();
};
