#pragma once
// Puts the UI on the screen: while attached, every frame the scene renderer draws (with a
// graphics device) turns the UI's graphics, in draw order, and then the debug GUI's buttons
// into overlay items; and labels measure themselves with the real fonts, so layout and drawing
// agree. Attach once per process, on the main thread, before or after the world and the
// device exist; a frame without a world or a device draws nothing.
#include <vector>

struct UiItem;

class UiDraw {
public:
    static void Attach();
    static void Detach();
    static bool attached();

    // This frame's overlay items, as the renderer gets them.
    static void Collect(std::vector<UiItem>& items);
};
