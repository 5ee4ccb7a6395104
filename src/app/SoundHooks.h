#pragma once
// Interface sounds asked for by the sections. The app attaches the audio service's players
// (the primary button sound in the primary buttons group, the secondary one in the buttons
// group); with no live audio service a button is silent.
#include "platform/engine/Seam.h"

namespace Vexo {

struct SoundHooks {
    static inline Seam<void()> playPrimaryButtonSfx{"SoundHooks::playPrimaryButtonSfx"};

    static void PlayPrimaryButtonSfx() {
        if (playPrimaryButtonSfx) playPrimaryButtonSfx();
    }

    static inline Seam<void()> playSecondaryButtonSfx{"SoundHooks::playSecondaryButtonSfx"};

    static void PlaySecondaryButtonSfx() {
        if (playSecondaryButtonSfx) playSecondaryButtonSfx();
    }

    // The menu's arrows (tertiary, buttons group) and a card's view button (quaternary, menu
    // music group).
    static inline Seam<void()> playTertiaryButtonSfx{"SoundHooks::playTertiaryButtonSfx"};
    static inline Seam<void()> playQuaternaryButtonSfx{"SoundHooks::playQuaternaryButtonSfx"};

    static void PlayTertiaryButtonSfx() {
        if (playTertiaryButtonSfx) playTertiaryButtonSfx();
    }
    static void PlayQuaternaryButtonSfx() {
        if (playQuaternaryButtonSfx) playQuaternaryButtonSfx();
    }
};

}  // namespace Vexo
