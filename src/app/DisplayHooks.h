#pragma once
// Whether the picture is drawn around a display notch. The graphics quality service attaches
// its answer when it wakes; until then the display counts as plain.
#include <functional>

namespace Vexo {

struct DisplayHooks {
    static inline std::function<bool()> isRenderingNotched;

    static bool IsRenderingNotched() { return isRenderingNotched && isRenderingNotched(); }
};

}  // namespace Vexo
