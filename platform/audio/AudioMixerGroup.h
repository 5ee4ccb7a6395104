#pragma once

#include <memory>
#include <string>

#include "platform/engine/Asset.h"

// A named output bus. A voice's loudness is its own volume times the effective
// volume of its group, which multiplies up the parent chain; a muted group (or a
// muted ancestor) silences everything routed through it. Main thread only.
class AudioMixerGroup : public Asset {
public:
    static std::shared_ptr<AudioMixerGroup> Create(std::string name,
                                                   std::shared_ptr<AudioMixerGroup> parent = {});

    const std::string& Name() const { return name_; }

    float Volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float volume);

    bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }

    const std::shared_ptr<AudioMixerGroup>& Parent() const { return parent_; }
    // Refuses (returns false, parent unchanged) a parent that would close a loop.
    bool SetParent(std::shared_ptr<AudioMixerGroup> parent);

    // Product of the volumes up the chain; 0 when any group on it is muted.
    float EffectiveVolume() const;

private:
    explicit AudioMixerGroup(std::string name) : name_(std::move(name)) { Asset::name = name_; }

    std::string name_;
    float volume_ = 1;
    bool mute_ = false;
    std::shared_ptr<AudioMixerGroup> parent_;
};
