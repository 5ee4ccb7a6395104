#pragma once

#include <cstdint>
#include <memory>
#include <span>

class AudioClip;

struct AudioFormat {
    int sampleRate = 48000;
    int channels = 2;
};

namespace detail {

// What a renderer needs of one voice. The main thread builds these each Pump;
// an output advances `cursor` and raises `ended`, and the main thread reads them back.
struct VoiceMix {
    std::uint32_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    float gain = 0;
    bool loop = false;
    bool running = false;  // playing (not stopped, not paused by itself)
    bool seek = false;     // the main thread moved the cursor since the last exchange
    bool ended = false;    // a non-looping voice reached the end of its clip
    double cursor = 0;     // play position in clip frames
};

// Moves a running voice on by `frames` clip frames: wraps a looping voice, ends
// any other at the clip's end.
void AdvanceVoice(VoiceMix& voice, double frames);

// Mixes the running voices into `out` (interleaved, `format.channels` per frame),
// resampling each clip linearly to the output rate, and advances their cursors.
// `out` is overwritten; the sum is scaled by `volume` and clipped to -1..1.
// Allocates nothing, so it is safe on a device callback thread.
void MixVoices(std::span<VoiceMix> voices, std::span<float> out, AudioFormat format, float volume);

}  // namespace detail
