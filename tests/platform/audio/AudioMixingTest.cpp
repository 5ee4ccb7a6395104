/*
 * Checks the mixing arithmetic directly on VoiceMix values, without an audio system or output.
 * Tiny clips at rates of a few hertz keep the expected samples short enough to work out by hand.
 * MixVoices fills a buffer and moves the voices' cursors on; AdvanceVoice moves a cursor without
 * producing sound. Both mark a voice as ended when it runs out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioMixing.h"
#include "tests/platform/audio/AudioTestClips.h"

namespace {

using detail::MixVoices;
using detail::VoiceMix;

// Builds a voice that is already running. The cursor is a position in clip frames, not seconds,
// and may be fractional.
VoiceMix Voice(std::shared_ptr<const AudioClip> clip, float gain, bool loop = false,
               double cursor = 0) {
    VoiceMix v;
    v.id = 1;
    v.clip = std::move(clip);
    v.gain = gain;
    v.loop = loop;
    v.running = true;
    v.cursor = cursor;
    return v;
}

struct MixCase {
    const char* what;
    std::vector<VoiceMix> voices;
    AudioFormat format;
    float volume;
    std::vector<float> expected;  // also sets the buffer size
    // Checked on the first voice alone. Reaching the clip's end exactly with the last output frame
    // already counts as ended.
    bool endsFirstVoice;
};

TEST(AudioMixing, MixesTinyBuffersExactly) {
    const auto ramp = MakeClip("ramp", 1, 4, {0.2f, 0.4f, -0.6f, 1.0f});
    const auto wave = MakeClip("wave", 1, 2, {0.0f, 1.0f, 0.0f, -1.0f});
    const auto stereo = MakeClip("stereo", 2, 4, {0.2f, 0.6f, -0.4f, 0.0f});
    const auto high = Level("high", 1, 0.8f, 4);
    const auto third = MakeClip("third", 1, 4, {0.1f, 0.2f, 0.3f});
    const auto every = MakeClip("every", 1, 8, {0.1f, 0.9f, 0.2f, 0.9f, 0.3f, 0.9f});

    // Formats are rate, then channels. A voice steps by clip rate over output rate: the 2 Hz wave
    // at 4 Hz moves half a frame, reading 0, 0.5, 1 and so on. At position 3.5 a one-shot has no
    // next frame and holds -1, while a loop blends -1 with its first frame, 0, giving -0.5. The 8
    // Hz clip moves two frames and reads 0.1, 0.2, 0.3, then silence.
    const MixCase cases[] = {
        {"gain scales; silence after a one-shot ends",
         {Voice(ramp, 0.5f)},
         {4, 1},
         1.0f,
         {0.1f, 0.2f, -0.3f, 0.5f, 0.0f, 0.0f},
         true},
        {"listener volume scales the sum",
         {Voice(ramp, 1.0f)},
         {4, 1},
         0.5f,
         {0.1f, 0.2f, -0.3f, 0.5f},
         true},
        {"voices add and the sum clips",
         {Voice(high, 1.0f), Voice(high, 0.5f)},
         {4, 1},
         1.0f,
         {1.0f, 1.0f},
         false},
        {"mono spreads to both channels",
         {Voice(ramp, 1.0f)},
         {4, 2},
         1.0f,
         {0.2f, 0.2f, 0.4f, 0.4f},
         false},
        {"stereo to mono averages", {Voice(stereo, 1.0f)}, {4, 1}, 1.0f, {0.4f, -0.2f}, true},
        {"stereo to stereo keeps channels",
         {Voice(stereo, 1.0f)},
         {4, 2},
         1.0f,
         {0.2f, 0.6f, -0.4f, 0.0f},
         true},
        {"upsampling interpolates; a one-shot holds its last frame",
         {Voice(wave, 1.0f)},
         {4, 1},
         1.0f,
         {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -1.0f},
         true},
        {"a loop interpolates into its start",
         {Voice(wave, 1.0f, true, 3)},
         {4, 1},
         1.0f,
         {-1.0f, -0.5f, 0.0f, 0.5f},
         false},
        {"downsampling steps over frames",
         {Voice(every, 1.0f)},
         {4, 1},
         1.0f,
         {0.1f, 0.2f, 0.3f, 0.0f},
         true},
        {"a loop wraps inside the buffer",
         {Voice(third, 1.0f, true, 2)},
         {4, 1},
         1.0f,
         {0.3f, 0.1f, 0.2f, 0.3f, 0.1f},
         false},
    };
    // Taken by copy because MixVoices changes the voices and the table is const.
    for (MixCase c : cases) {
        SCOPED_TRACE(c.what);
        // The odd fill value shows that MixVoices overwrites the buffer instead of adding to it,
        // also where there is silence.
        std::vector<float> out(c.expected.size(), 99.0f);
        MixVoices(c.voices, out, c.format, c.volume);
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << i;
        EXPECT_EQ(c.voices[0].ended, c.endsFirstVoice);
    }
}

TEST(AudioMixing, StoppedAndEndedVoicesAreSilentAndStayPut) {
    const auto level = Level("level", 1, 0.5f, 4);
    VoiceMix stopped = Voice(level, 1.0f, false, 1);
    stopped.running = false;
    VoiceMix ended = Voice(level, 1.0f, false, 4);
    ended.ended = true;
    std::vector<VoiceMix> voices{stopped, ended};
    std::vector<float> out(3, 99.0f);
    MixVoices(voices, out, {4, 1}, 1.0f);
    EXPECT_EQ(out, std::vector<float>(3, 0.0f));
    EXPECT_EQ(voices[0].cursor, 1);
    EXPECT_EQ(voices[1].cursor, 4);
}

TEST(AudioMixing, AdvancingWrapsLoopsAndEndsOneShots) {
    const auto clip = Level("clip", 1, 0.5f, 10);  // 10 frames
    VoiceMix loop = Voice(clip, 1, true, 8);
    // 8 + 25 = 33 frames passes the end of a 10-frame clip three times and leaves the cursor at 3,
    // so one large step must wrap more than once.
    detail::AdvanceVoice(loop, 25);
    EXPECT_FALSE(loop.ended);
    EXPECT_DOUBLE_EQ(loop.cursor, 3);

    VoiceMix once = Voice(clip, 1, false, 8);
    detail::AdvanceVoice(once, 2);
    EXPECT_TRUE(once.ended);
    EXPECT_DOUBLE_EQ(once.cursor, 10);

    // A loop with no frames has nothing to wrap around, so it ends instead of running on.
    const auto empty = MakeClip("empty", 1, 10, {});
    VoiceMix emptyLoop = Voice(empty, 1, true);
    detail::AdvanceVoice(emptyLoop, 1);
    EXPECT_TRUE(emptyLoop.ended);
}

}  // namespace
