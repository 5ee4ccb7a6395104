#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioOutput.h"

namespace detail {

enum class VoicePlayState { Stopped, Playing, Paused };

// The main thread's truth about one voice.
struct VoiceState {
    std::string name;
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> group;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    VoicePlayState state = VoicePlayState::Stopped;
    double cursor = 0;  // clip frames
    bool seek = false;  // cursor changed here; the output must take it

    float Gain() const { return mute ? 0.0f : volume * (group ? group->EffectiveVolume() : 1.0f); }
    double Time() const { return clip ? cursor / clip->Frequency() : 0.0; }
};

// Shared by AudioSystem and its voice handles, which hold it weakly.
class AudioCore {
public:
    explicit AudioCore(std::shared_ptr<AudioOutput> output) : output(std::move(output)) {}

    VoiceState* Find(std::uint32_t id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
    void Emit(AudioEventType type, std::uint32_t id, const VoiceState* voice);
    // The voices as an output sees them, in id order.
    void BuildMix(std::vector<VoiceMix>& out) const;

    std::shared_ptr<AudioOutput> output;
    std::map<std::uint32_t, VoiceState> voices;
    std::uint32_t nextId = 1;
    double appTime = 0;
    bool pumped = false;
    bool paused = false;
    float volume = 1;
    AudioMixFrame frame;  // reused each Pump
};

}  // namespace detail
