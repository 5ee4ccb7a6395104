/*
 * Checks decoding against a recorded clip whose pictures are known. The tests open it by path or
 * from bytes, ask for pictures by absolute time or by stepping a clock, and read the frame number
 * back out of the pixels. That way the index the decoder reports and the picture it hands over are
 * verified separately. The last test feeds it unusable files and expects an error text and a
 * decoder that stays closed.
 */
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/video/VideoClip.h"
#include "platform/video/VideoDecoder.h"
#include "tests/platform/video/VideoTestClips.h"

using namespace videotest;

namespace {

// ASSERT macros need a void function, so a failed open is recorded with EXPECT and the caller
// still receives a decoder, possibly a closed one.
VideoDecoder OpenStep() {
    VideoDecoder decoder;
    auto status = decoder.Open(StepClip());
    EXPECT_TRUE(status) << status.error;
    return decoder;
}

}  // namespace

TEST(VideoDecoder, RecordedClipKeepsSizeTimingAndColours) {
    VideoDecoder decoder = OpenStep();
    ASSERT_TRUE(decoder.IsOpen());
    EXPECT_EQ(decoder.Width(), kWidth);
    EXPECT_EQ(decoder.Height(), kHeight);
    EXPECT_DOUBLE_EQ(decoder.FrameRate(), kFps);
    EXPECT_EQ(decoder.Clip().frameCount, static_cast<uint64_t>(kFrames));
    EXPECT_NEAR(decoder.Duration(), kFrames / kFps, 1e-3);
    EXPECT_EQ(decoder.Clip().audioTrackCount, 0);

    VideoFrame frame;
    ASSERT_TRUE(decoder.FrameAt(0.0, frame));
    ASSERT_EQ(frame.rgba.size(), static_cast<size_t>(kWidth * kHeight * 4));
    // 96 / 4 gives blocks 24 pixels wide. Each sample stays 4 pixels inside its block, so block 0
    // covers x 4 to 19 and y 4 to 27, because lossy coding mixes colours at the edges. The
    // tolerance of 12 allows for the same loss.
    const int blockWidth = kWidth / 4;
    for (size_t b = 0; b < kBlocks.size(); ++b) {
        int x0 = static_cast<int>(b) * blockWidth;
        auto mean = MeanColour(frame, x0 + 4, 4, x0 + blockWidth - 4, kHeight / 2 - 4);
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(mean[c], kBlocks[b][c], 12.0) << "block " << b << " channel " << c;
        }
    }
    EXPECT_EQ(frame.rgba[3], 255);
}

// The expected frame is time times 24 rounded down: 0.3 s gives 7.2, so frame 7. Times outside the
// clip clamp to the first or last frame. AtEnd depends on the requested time and not on the
// picture: 0.49 s already shows frame 11 but is not the end, and going back to 0.1 s clears the
// flag.
TEST(VideoDecoder, FrameAtPicksTheFrameOnScreenForwardAndBack) {
    VideoDecoder decoder = OpenStep();
    struct Case {
        double time;
        int frame;
        bool atEnd;
    };
    // In this order: forward steps, a frame boundary, past the end, then back again.
    const Case cases[] = {{0.0, 0, false}, {0.02, 0, false},  {1.0 / kFps, 1, false},
                          {0.3, 7, false}, {0.49, 11, false}, {10.0, 11, true},
                          {0.1, 2, false}, {0.0, 0, false},   {-1.0, 0, false}};
    for (const Case& c : cases) {
        VideoFrame frame;
        ASSERT_TRUE(decoder.FrameAt(c.time, frame)) << c.time;
        EXPECT_EQ(frame.index, c.frame) << "at " << c.time;
        EXPECT_EQ(FrameNumberOf(frame), c.frame) << "picture at " << c.time;
        EXPECT_NEAR(frame.time, c.frame / kFps, 1e-6);
        EXPECT_EQ(decoder.AtEnd(), c.atEnd) << c.time;
    }
}

// After eleven steps the position is 11/24 s, so the extra 1.5 frames reach 12.5/24 s, past the
// end at 12/24 s. Looping carries the remainder over to 0.5/24 s and frame 0; otherwise frame 11
// is held. Rewinding must work from both states.
TEST(VideoDecoder, AdvanceStepsThroughFramesThenLoopsOrHolds) {
    for (bool loop : {false, true}) {
        VideoDecoder decoder = OpenStep();
        VideoFrame frame;
        ASSERT_TRUE(decoder.Advance(0.0, frame, loop));
        EXPECT_EQ(frame.index, 0);
        for (int i = 1; i < kFrames; ++i) {
            // The position is a running sum of doubles, which may differ slightly from i/24, yet
            // the step still has to land on frame i.
            ASSERT_TRUE(decoder.Advance(1.0 / kFps, frame, loop));
            EXPECT_EQ(FrameNumberOf(frame), i);
        }
        ASSERT_TRUE(decoder.Advance(1.5 / kFps, frame, loop));
        if (loop) {
            EXPECT_EQ(frame.index, 0) << "wrapped to the start";
            EXPECT_NEAR(decoder.Position(), 0.5 / kFps, 1e-9);
            EXPECT_FALSE(decoder.AtEnd());
        } else {
            EXPECT_EQ(frame.index, kFrames - 1) << "holds the last frame";
            EXPECT_TRUE(decoder.AtEnd());
        }

        ASSERT_TRUE(decoder.SeekToStart());
        EXPECT_DOUBLE_EQ(decoder.Position(), 0.0);
        ASSERT_TRUE(decoder.Advance(0.0, frame, loop));
        EXPECT_EQ(FrameNumberOf(frame), 0);
    }
}

TEST(VideoDecoder, DecodesFromBytesInMemory) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadFile(StepClip()));
    VideoClip clip;
    ASSERT_TRUE(VideoClip::Load(bytes, "video/step.mp4", clip));
    EXPECT_EQ(clip.frameCount, static_cast<uint64_t>(kFrames));
    EXPECT_EQ(clip.originalPath, "video/step.mp4");

    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(clip));
    VideoFrame frame;
    // 0.4 s is 9.6 frames, so picture 9. The later request for 0.05 s is 1.2 frames, so picture 1,
    // and needs the byte source to be seekable.
    ASSERT_TRUE(decoder.FrameAt(0.4, frame));
    EXPECT_EQ(FrameNumberOf(frame), 9);
    ASSERT_TRUE(decoder.FrameAt(0.05, frame)) << "seeking backwards in memory";
    EXPECT_EQ(FrameNumberOf(frame), 1);
}

TEST(VideoDecoder, BadFilesGiveClearErrors) {
    const auto clip = ReadFile(StepClip());
    WriteFile(TempPath("empty.mp4"), {});
    WriteFile(TempPath("garbage.mp4"), std::vector<uint8_t>(4096, 0x5a));
    WriteFile(TempPath("cut.mp4"), std::vector<uint8_t>(clip.begin(), clip.begin() + 200));
    std::filesystem::create_directories(TempPath("folder.mp4"));
    // A playlist posing as a clip must not make the decoder open what it names.
    WriteFile(TempPath("real.mp4"), clip);
    // real.mp4 is a playable clip in the same folder, so a decoder that followed the playlist
    // would open it and this case would fail.
    const std::string playlist = "ffconcat version 1.0\nfile real.mp4\n";
    WriteFile(TempPath("playlist.mp4"), std::vector<uint8_t>(playlist.begin(), playlist.end()));

    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {TempPath("missing.mp4"), "not found"},   {TempPath("folder.mp4"), "not found"},
        {TempPath("empty.mp4"), "cannot read"},   {TempPath("garbage.mp4"), "cannot read"},
        {TempPath("cut.mp4"), "no video stream"}, {TempPath("playlist.mp4"), "cannot read"},
    };
    for (const Case& c : cases) {
        VideoDecoder decoder;
        VideoStatus status = decoder.Open(c.path);
        EXPECT_FALSE(status) << c.path;
        // The reason and the path are both looked for, since the message must tell which file
        // failed and why.
        EXPECT_NE(status.error.find(c.expected), std::string::npos) << status.error;
        EXPECT_NE(status.error.find(c.path), std::string::npos) << "names the file";
        EXPECT_FALSE(decoder.IsOpen());
        VideoFrame frame;
        EXPECT_FALSE(decoder.FrameAt(0.0, frame));
    }

    VideoClip clip2;
    // These are 64 bytes that form no video. A failed load must leave the clip without metadata.
    auto noBytes = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>(64, 1));
    EXPECT_FALSE(VideoClip::Load(noBytes, "video/bad.mp4", clip2));
    EXPECT_FALSE(clip2.hasMetadata());
}
