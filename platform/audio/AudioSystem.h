#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioVoice.h"

// A voice as seen from outside, for inspection and debug panels.
struct AudioVoiceInfo {
    std::uint32_t id = 0;
    std::string name;
    std::string clip;
    std::string group;
    float volume = 0;
    float gain = 0;
    bool loop = false;
    bool playing = false;
    bool paused = false;
    double time = 0;
};

// The mixer core: voices, the listener (global pause and volume) and one output.
//
// Threads: every method here and on AudioVoice runs on the main thread. The
// output may render on its own thread (SdlAudioOutput), but only ever sees the
// copy of the voices handed over in Pump.
//
// Per frame: call Pump(appTime) once, early in the frame (with the platform
// events), with the frame's unscaled app time. It sends the voices to the output,
// takes back how far they played, and stops the one-shots that ran out, so
// IsPlaying() is false from that frame on. Events raised during the frame carry
// that frame's time.
class AudioSystem {
public:
    // A missing output means a NullAudioOutput.
    explicit AudioSystem(std::shared_ptr<AudioOutput> output = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioVoice CreateVoice(std::string name = {});

    void Pump(double appTime);
    double AppTime() const;

    // The listener pause: every voice holds its place and keeps its state, nothing
    // is heard, and all continue where they were when it is lifted. Voices started
    // meanwhile wait too.
    void SetListenerPaused(bool paused);
    bool ListenerPaused() const;

    // Master volume, 0..1.
    void SetListenerVolume(float volume);
    float ListenerVolume() const;

    // Renders what is sounding now, from the current positions, into `out`
    // (interleaved in the output's format), without moving any voice on.
    void Mix(std::span<float> out) const;

    std::vector<AudioVoiceInfo> Voices() const;
    AudioOutput& Output() const;
    AudioFormat Format() const;

private:
    std::shared_ptr<detail::AudioCore> core_;
};
