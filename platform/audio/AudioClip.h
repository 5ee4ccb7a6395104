#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Result.h"

class AudioClip;

// A decoded clip, or the reason there is none.
using AudioClipResult = Result<std::shared_ptr<const AudioClip>>;

// Decoded PCM: interleaved floats in -1..1, immutable once made, so voices on the
// device thread can read it while the main thread holds the same clip.
//
// A clip from LoadBytesDeferred knows its name, channels and rate at once and decodes
// its samples on a worker. Samples(), Length() and Data() wait for that decode the first
// time they are asked (main thread); AudioSystem asks before it hands a playing voice to
// the output, so the device thread only ever sees finished clips. A body that fails to
// decode logs an error naming the clip and leaves it empty (silent).
class AudioClip : public Asset {
public:
    // Upper bound on decoded samples (all channels), about ten minutes of 48 kHz
    // stereo; a header that claims more is treated as a bad file.
    static constexpr std::int64_t kMaxSamples = 10LL * 60 * 48000 * 2;

    // WAV, Ogg Vorbis and the other containers libsndfile reads. `name` defaults
    // to the file name without its extension.
    static AudioClipResult LoadFile(const std::filesystem::path& path, std::string name = {});
    static AudioClipResult LoadBytes(std::span<const std::uint8_t> bytes, std::string name);
    // Checks the header now (same errors as LoadBytes), decodes the body on a worker.
    static AudioClipResult LoadBytesDeferred(std::vector<std::uint8_t> bytes, std::string name);
    // A clip from samples made in code (tones, tests); interleaved by channel.
    static AudioClipResult Create(std::string name, int channels, int frequency,
                                  std::vector<float> samples);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Frames: samples per channel.
    std::int64_t Samples() const {
        Settle();
        return frames_;
    }
    // Seconds.
    double Length() const { return static_cast<double>(Samples()) / frequency_; }
    std::span<const float> Data() const {
        Settle();
        return data_;
    }

    // False until a deferred decode has been taken in; never waits.
    bool Decoded() const { return settled_.load(std::memory_order_acquire); }
    // True once a deferred decode has ended, taken in or not; never waits. Main thread.
    bool DecodeEnded() const;
    // Waits for a deferred decode and takes its result in, once; then a no-op.
    void Settle() const {
        if (!settled_.load(std::memory_order_acquire)) Finish();
    }
    // Why the body did not decode; empty when it did.
    const std::string& DecodeError() const {
        Settle();
        return decodeError_;
    }
    std::string FinishLoading() const override { return DecodeError(); }

    ~AudioClip() override;

private:
    struct Pending;
    AudioClip(std::string name, int channels, int frequency, std::vector<float> data);
    void Finish() const;

    std::string name_;
    int channels_;
    int frequency_;
    // Written once, by Finish, before settled_ turns true.
    mutable std::int64_t frames_;
    mutable std::vector<float> data_;
    mutable std::string decodeError_;
    mutable std::unique_ptr<Pending> pending_;
    mutable std::once_flag finished_;
    mutable std::atomic<bool> settled_{true};
};
