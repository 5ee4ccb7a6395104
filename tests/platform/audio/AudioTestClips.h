#pragma once

#include <gtest/gtest.h>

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
