#pragma once
// Whether the picture is drawn around a display notch. The app attaches the graphics quality
// service's answer; with no live service the display counts as plain.
#include "platform/engine/Seam.h"

namespace Vexo {

struct DisplayHooks {
    static inline Seam<bool()> isRenderingNotched{"DisplayHooks::isRenderingNotched"};

    static bool IsRenderingNotched() { return isRenderingNotched && isRenderingNotched(); }
};

}  // namespace Vexo
