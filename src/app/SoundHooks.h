#pragma once
// Interface sounds asked for by the sections. The audio service attaches the clip library's
// players when it wakes (the primary button sound in the primary buttons group, the secondary
// one in the buttons group); until then a button is silent.
#include <functional>

namespace Vexo {

struct SoundHooks {
    static inline std::function<void()> playPrimaryButtonSfx;

    static void PlayPrimaryButtonSfx() {
        if (playPrimaryButtonSfx) playPrimaryButtonSfx();
    }

    static inline std::function<void()> playSecondaryButtonSfx;

    static void PlaySecondaryButtonSfx() {
        if (playSecondaryButtonSfx) playSecondaryButtonSfx();
    }
};

}  // namespace Vexo
