#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

// Clips made in code, so expected samples are known exactly.
inline std::shared_ptr<const AudioClip> MakeClip(std::string name, int channels, int frequency,
                                                 std::vector<float> samples) {
    AudioClipResult made =
        AudioClip::Create(std::move(name), channels, frequency, std::move(samples));
    EXPECT_TRUE(made) << made.error();
    return made ? *made : nullptr;
}

// `seconds` of a constant level at `frequency`, mono.
inline std::shared_ptr<const AudioClip> Level(std::string name, double seconds, float level,
                                              int frequency = 22050) {
    return MakeClip(std::move(name), 1, frequency,
                    std::vector<float>(static_cast<size_t>(seconds * frequency), level));
}

namespace audio_test {

using Bytes = std::vector<std::uint8_t>;

inline void Put(Bytes& out, const void* data, size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}
inline void Put32(Bytes& out, std::uint32_t v) {
    Put(out, &v, 4);
}
inline void Put16(Bytes& out, std::uint16_t v) {
    Put(out, &v, 2);
}

// A canonical RIFF/WAVE file, written by hand so the decoder is checked against
// bytes it did not produce. `format` 1 is 16-bit PCM, 3 is 32-bit float.
// `claimedDataBytes` lets a test write a header that lies about its length.
inline Bytes Wav(int format, int channels, int rate, const std::vector<float>& samples,
                 std::int64_t claimedDataBytes = -1) {
    const int bytesPerSample = format == 3 ? 4 : 2;
    Bytes data;
    for (float s : samples) {
        if (format == 3) {
            Put(data, &s, 4);
        } else {
            Put16(data,
                  static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))));
        }
    }
    const auto dataBytes =
        static_cast<std::uint32_t>(claimedDataBytes >= 0 ? claimedDataBytes : data.size());
    Bytes out;
    Put(out, "RIFF", 4);
    Put32(out, 36 + dataBytes);
    Put(out, "WAVE", 4);
    Put(out, "fmt ", 4);
    Put32(out, 16);
    Put16(out, static_cast<std::uint16_t>(format));
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate * channels * bytesPerSample));
    Put16(out, static_cast<std::uint16_t>(channels * bytesPerSample));
    Put16(out, static_cast<std::uint16_t>(bytesPerSample * 8));
    Put(out, "data", 4);
    Put32(out, dataBytes);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace audio_test
