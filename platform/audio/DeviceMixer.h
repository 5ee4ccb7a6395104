#pragma once

#include <mutex>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace detail {

// The device side of a threaded output. The main thread calls Exchange once per
// Pump; the device thread calls Pull for each buffer it needs. Both take one
// short lock: Exchange copies the voice list, Pull mixes it. Clip memory is only
// ever released on the main thread, because the device copy is overwritten there.
class DeviceMixer {
public:
    explicit DeviceMixer(AudioFormat format = {}) : format_(format) {}

    AudioFormat Format() const { return format_; }
    // Only before the device thread starts pulling.
    void SetFormat(AudioFormat format) { format_ = format; }

    // Main thread: the device's cursors and ended flags go back into `frame`
    // (except for voices the main thread seeked), and `frame` becomes what the
    // device plays from now on.
    void Exchange(AudioMixFrame& frame);

    // Device thread: fills `out` (interleaved) and advances the voices.
    void Pull(std::span<float> out);

private:
    AudioFormat format_;
    std::mutex mutex_;
    std::vector<VoiceMix> voices_;
    bool paused_ = false;
    float volume_ = 1;
};

}  // namespace detail
