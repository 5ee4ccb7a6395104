#pragma once
// Facts about the phone's display beside the engine's Screen: the safe area (the part of the
// screen clear of a notch or rounded corners, in pixels with (0, 0) at the lower left) and the
// display's native size. Both follow the screen until set; the host sets them from its
// command line. Main thread only; back to following the screen when the world ends.
#include <glm/glm.hpp>

#include "platform/gfx/Rect.h"

class DisplaySettings {
public:
    static Rect safeArea();
    static void SetSafeArea(Rect area);
    static void ResetSafeArea();

    static glm::ivec2 nativeSize();
    static void SetNativeSize(int width, int height);
    static void ResetNativeSize();
};
