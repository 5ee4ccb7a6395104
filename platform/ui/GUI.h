#pragma once
// The immediate-mode debug GUI, for OnGUI: each call records a control for this frame's
// drawing and answers the pointer at once. Rects are GUI space: pixels from the top-left
// corner, y down. Buttons answer to the mouse's left button, which the first finger drives.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Rect.h"
#include "platform/gfx/TextStyle.h"

struct GUIStyle {
    int fontSize = 0;  // 0: the renderer's default size
    TextAnchor alignment = TextAnchor::MiddleCenter;
    glm::vec4 textColor{1};
    glm::vec4 backgroundColor{0.3f, 0.3f, 0.3f, 0.85f};
    glm::vec4 pressedColor{0.15f, 0.15f, 0.15f, 0.95f};
};

struct GUISkin {
    GUIStyle button;
};

// One button as recorded for drawing.
struct GuiButtonRecord {
    Rect guiRect;     // as passed
    Rect screenRect;  // screen pixels, lower-left origin
    std::string label;
    GUIStyle style;
    bool pressed = false;  // held down on it this frame
};

class GUI {
public:
    // True in the frame a press that began on `position` is released on it.
    static bool Button(const Rect& position, std::string_view text);
    static bool Button(const Rect& position, std::string_view text, const GUIStyle& style);

    static GUISkin& skin();
    // Buttons recorded since this frame began, in call order (later ones on top).
    static const std::vector<GuiButtonRecord>& buttons();

    // Frame loop: forgets last frame's controls and notes where a press began.
    static void BeginFrame();
};
