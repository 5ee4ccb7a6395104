/*
 * Two plain holders of shared handles, from which KestoAudioManager picks one clip and one group
 * for each button sound. Entries may stay empty: AudioManager plays nothing without a clip and
 * leaves the output unset without a group.
 */
#pragma once
// The interface sounds and the mixer's output groups, both set in the scene.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"

namespace Vexo::Audio {

struct KestoAudioLibrary {
    std::shared_ptr<const AudioClip> primaryButtonSfx;
    std::shared_ptr<const AudioClip> secondaryButtonSfx;
    std::shared_ptr<const AudioClip> tertiaryButtonSfx;
    std::shared_ptr<const AudioClip> quaternaryButtonSfx;

    template <class V>
    void Fields(V& v) {
        // A visitor sees just the members listed here, so a new sound needs its own line.
        v("primaryButtonSfx", primaryButtonSfx);
        v("secondaryButtonSfx", secondaryButtonSfx);
        v("tertiaryButtonSfx", tertiaryButtonSfx);
        v("quaternaryButtonSfx", quaternaryButtonSfx);
    }
};

struct KestoAudioGroups {
    std::shared_ptr<AudioMixerGroup> menuMusicGroup;
    // Shared by the secondary and tertiary button sounds.
    std::shared_ptr<AudioMixerGroup> buttonsGroup;
    std::shared_ptr<AudioMixerGroup> primaryButtonsGroup;

    template <class V>
    void Fields(V& v) {
        v("menuMusicGroup", menuMusicGroup);
        v("buttonsGroup", buttonsGroup);
        v("primaryButtonsGroup", primaryButtonsGroup);
    }
};

}  // namespace Vexo::Audio
