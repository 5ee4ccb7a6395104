#pragma once
// Interface sounds asked for by the sections. The audio service attaches the clip library's
// player when it wakes (the primary button sound in the primary buttons group); until then a
// button is silent.
#include <functional>

namespace Vexo {

struct SoundHooks {
    static inline std::function<void()> playPrimaryButtonSfx;

    static void PlayPrimaryButtonSfx() {
        if (playPrimaryButtonSfx) playPrimaryButtonSfx();
    }
};

}  // namespace Vexo
