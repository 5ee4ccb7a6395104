#pragma once
// One-shot interface sounds. Main thread only.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"

namespace Vexo::Audio {

class AudioManager {
public:
    // Plays `clip` once, not positioned in space, through `group` (none: the default output),
    // on an object of its own under the main camera that lives for the clip's length, so
    // overlapping calls overlap. None when there is no main camera or no clip.
    static AudioSource* PlayAudioClip(std::shared_ptr<const AudioClip> clip,
                                      std::shared_ptr<AudioMixerGroup> group);
};

}  // namespace Vexo::Audio
