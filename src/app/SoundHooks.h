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

    // The menu's arrows (tertiary, buttons group) and a card's view button (quaternary, menu
    // music group).
    static inline std::function<void()> playTertiaryButtonSfx;
    static inline std::function<void()> playQuaternaryButtonSfx;

    static void PlayTertiaryButtonSfx() {
        if (playTertiaryButtonSfx) playTertiaryButtonSfx();
    }
    static void PlayQuaternaryButtonSfx() {
        if (playQuaternaryButtonSfx) playQuaternaryButtonSfx();
    }
};

}  // namespace Vexo
