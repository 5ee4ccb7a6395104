#pragma once
#include "src/storage/ARQuality.h"

namespace Vexo::Storage {

// The user's settings, changed by the settings panel.
struct SettingsData {
    bool sound = true;
    bool hints = true;
    bool autoPlay = false;
    ARQuality quality = ARQuality::MEDIUM;

    template <class V>
    void Fields(V& v) {
        v("sound", sound);
        v("hints", hints);
        v("autoPlay", autoPlay);
        v("quality", quality);
    }
};

}  // namespace Vexo::Storage
