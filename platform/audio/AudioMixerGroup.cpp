/*
 * Keeps mixer groups in parent chains and works out the volume a chain yields.
 */
#include "platform/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Create(std::string name,
                                                         std::shared_ptr<AudioMixerGroup> parent) {
    std::shared_ptr<AudioMixerGroup> group(new AudioMixerGroup(std::move(name)));
    group->parent_ = std::move(parent);
    return group;
}

void AudioMixerGroup::SetVolume(float volume) {
    // NaN would pass through clamp unchanged, so non-finite input becomes silence first.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

// Walks up from the new parent, so the group itself or any descendant is refused. A null parent
// detaches the group.
bool AudioMixerGroup::SetParent(std::shared_ptr<AudioMixerGroup> parent) {
    for (const AudioMixerGroup* g = parent.get(); g; g = g->parent_.get())
        if (g == this) return false;
    parent_ = std::move(parent);
    return true;
}

// A group at 0.5 under a parent at 0.8 gives 0.4. The walk ends only because SetParent keeps
// chains free of loops.
float AudioMixerGroup::EffectiveVolume() const {
    float volume = 1;
    for (const AudioMixerGroup* g = this; g; g = g->parent_.get()) {
        if (g->mute_) return 0;
        volume *= g->volume_;
    }
    return volume;
}
