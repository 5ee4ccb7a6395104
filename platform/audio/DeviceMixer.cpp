/*
 * Passes voices between the main thread and the device thread under one mutex, merging the
 * device's progress into each new frame before that frame replaces the device's list.
 */
#include "platform/audio/DeviceMixer.h"

#include <algorithm>

namespace detail {

void DeviceMixer::Exchange(AudioMixFrame& frame) {
    std::lock_guard lock(mutex_);
    // Both lists are in ascending id order.
    auto device = voices_.begin();
    // With device ids 1, 3, 4 and frame ids 1, 4, 5, the walk skips 3 and leaves 5 at its own
    // cursor.
    for (VoiceMix& voice : frame.voices) {
        while (device != voices_.end() && device->id < voice.id) ++device;
        if (device == voices_.end() || device->id != voice.id || voice.seek) continue;
        voice.cursor = device->cursor;
        voice.ended = device->ended;
    }
    voices_ = frame.voices;
    paused_ = frame.paused;
    volume_ = frame.volume;
}

void DeviceMixer::Pull(std::span<float> out) {
    std::lock_guard lock(mutex_);
    if (paused_) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    MixVoices(voices_, out, format_, volume_);
}

}  // namespace detail
