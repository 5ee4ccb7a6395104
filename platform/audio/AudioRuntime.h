#pragma once
// The running world's sound: one AudioSystem per engine, made on first use, pumped in the
// platform-events phase and torn down with the engine. Output groups come from a mixer file
// (JSON: {"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": 0.8}]})
// and are named in scene data as {"asset": "mixer:Music"}. Main thread only.
#include <memory>
#include <string>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSystem.h"

class AudioRuntime {
public:
    static AudioSystem& System();
    // Before first use (the host: a device output; tests: their own null output). None:
    // a null output.
    static void UseOutput(std::shared_ptr<AudioOutput> output);
    static std::shared_ptr<AudioOutput> Output();

    // Reads the mixer file; groups already handed out keep their identity. Returns an error
    // text, empty on success.
    static std::string LoadMixer(const std::string& path);
    // The named group, made on first ask if the mixer has no such group.
    static std::shared_ptr<AudioMixerGroup> Group(const std::string& name);
};

// The global listener: pausing it holds every sound where it is.
class AudioListener {
public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float v);
};

void RegisterAudioTypes();
