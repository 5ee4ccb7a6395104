#pragma once
// The graphics quality service's notch handling depends on whether English is selected, so a
// locale change asks it to re-evaluate. The app attaches `update`; with no live graphics
// service a locale change asks nobody.
#include "platform/engine/Seam.h"

namespace Vexo::Localization {

struct NotchDetection {
    static inline Seam<void()> update{"NotchDetection::update"};

    static void UpdateNotchDetection() {
        if (update) update();
    }
};

}  // namespace Vexo::Localization
