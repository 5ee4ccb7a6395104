/*
 * Opens a sound device through SDL and feeds it from the DeviceMixer inside the output object.
 * Open starts SDL's audio subsystem, creates the object, opens the device paused, stores the
 * granted format and only then lets the callback run. From there SDL's audio thread pulls buffers
 * while the main thread exchanges voices through the same mixer. The destructor undoes this in
 * reverse order.
 */
#include "platform/audio/SdlAudioOutput.h"

#include <SDL2/SDL.h>

namespace detail {
namespace {

// Runs on SDL's audio thread.
void PullFromMixer(void* user, Uint8* stream, int length) {
    // SDL gives the length in bytes and Pull wants a count of floats: 1024 stereo frames arrive as
    // 8192 bytes and become 2048 samples.
    auto* mixer = static_cast<DeviceMixer*>(user);
    mixer->Pull({reinterpret_cast<float*>(stream), static_cast<size_t>(length) / sizeof(float)});
}

}  // namespace
}  // namespace detail

SdlAudioOutput::SdlAudioOutput(std::string driver) : driver_(std::move(driver)) {}

SdlAudioOpenResult SdlAudioOutput::Open(const SdlAudioOptions& options) {
    if (!options.driver.empty()) {
        // SDL picks its driver when the subsystem starts, so a hint set later would have no
        // effect.
        if (SDL_WasInit(SDL_INIT_AUDIO))
            return Error{"audio device: SDL audio is already running, cannot switch to driver '" +
                         options.driver + "'"};
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
    }
    const int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // Reset before the result is checked, so a failed start does not leave the forced driver
    // behind either.
    if (!options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initialised != 0)
        return Error{std::string("audio device: no SDL audio driver: ") + SDL_GetError()};

    const char* driver = SDL_GetCurrentAudioDriver();
    // Created only after the subsystem started, because the destructor always quits it once.
    std::shared_ptr<SdlAudioOutput> output(new SdlAudioOutput(driver ? driver : ""));
    SDL_AudioSpec want{};
    want.freq = options.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(options.channels);
    want.samples = static_cast<Uint16>(options.bufferFrames);
    want.callback = &detail::PullFromMixer;
    // SDL keeps this raw pointer until the device is closed, so the mixer must stay at this
    // address.
    want.userdata = &output->mixer_;
    SDL_AudioSpec have{};
    // SDL converts from float for us; rate and channel count we follow.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        // The text is built before the reset, which destroys the driver name and shuts down the
        // audio subsystem.
        std::string error = std::string("audio device: cannot open an output on driver '") +
                            output->driver_ + "': " + SDL_GetError();
        output.reset();
        return Error{error};
    }
    // The device starts paused, so the callback cannot run before the format is set.
    output->device_ = device;
    output->mixer_.SetFormat({have.freq, have.channels});
    SDL_PauseAudioDevice(device, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing waits for the audio thread to leave the callback.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
