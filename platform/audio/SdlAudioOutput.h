#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/DeviceMixer.h"
#include "platform/engine/Result.h"

struct SdlAudioOptions {
    int sampleRate = 48000;
    int channels = 2;
    int bufferFrames = 1024;
    // An SDL audio driver name ("alsa", "pulseaudio", "dummy"); empty lets SDL
    // (and SDL_AUDIODRIVER) choose.
    std::string driver;
};

class SdlAudioOutput;
// The opened output, or why there is none.
using SdlAudioOpenResult = Result<std::shared_ptr<SdlAudioOutput>>;

// The sound card through SDL2. SDL's audio thread pulls mixed buffers from a
// detail::DeviceMixer; everything public here runs on the main thread. Voices
// advance with the device clock, and the main thread sees their positions at the
// next Pump.
//
// With no usable device (headless machines, CI) Open returns an error saying so;
// the caller then builds its AudioSystem on a NullAudioOutput instead.
class SdlAudioOutput final : public AudioOutput {
public:
    static SdlAudioOpenResult Open(const SdlAudioOptions& options = {});
    ~SdlAudioOutput() override;

    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // The format the device granted, which may differ from the one asked for.
    AudioFormat Format() const override { return mixer_.Format(); }
    const char* Name() const override { return "sdl"; }
    const std::string& DriverName() const { return driver_; }
    void Exchange(AudioMixFrame& frame) override { mixer_.Exchange(frame); }

private:
    explicit SdlAudioOutput(std::string driver);

    std::uint32_t device_ = 0;
    std::string driver_;
    detail::DeviceMixer mixer_;
};
