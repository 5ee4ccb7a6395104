#pragma once
// The graphics quality service's notch handling depends on whether English is selected, so a
// locale change asks it to re-evaluate. The graphics service attaches `update`; until it does,
// a locale change asks nobody.
#include <functional>

namespace Vexo::Localization {

struct NotchDetection {
    static inline std::function<void()> update;

    static void UpdateNotchDetection() {
        if (update) update();
    }
};

}  // namespace Vexo::Localization
