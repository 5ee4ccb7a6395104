#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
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
class AudioClip : public Asset {
public:
    // Upper bound on decoded samples (all channels), about ten minutes of 48 kHz
    // stereo; a header that claims more is treated as a bad file.
    static constexpr std::int64_t kMaxSamples = 10LL * 60 * 48000 * 2;

    // WAV, Ogg Vorbis and the other containers libsndfile reads. `name` defaults
    // to the file name without its extension.
    static AudioClipResult LoadFile(const std::filesystem::path& path, std::string name = {});
    static AudioClipResult LoadBytes(std::span<const std::uint8_t> bytes, std::string name);
    // A clip from samples made in code (tones, tests); interleaved by channel.
    static AudioClipResult Create(std::string name, int channels, int frequency,
                                  std::vector<float> samples);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Frames: samples per channel.
    std::int64_t Samples() const { return frames_; }
    // Seconds.
    double Length() const { return static_cast<double>(frames_) / frequency_; }
    std::span<const float> Data() const { return data_; }

private:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> data);

    std::string name_;
    int channels_;
    int frequency_;
    std::int64_t frames_;
    std::vector<float> data_;
};
