/*
 * Runs the packaged video clips through the real decoder, one table row per clip. Each row is
 * opened, its metadata and file size are held against limits, and the picture at the very end is
 * requested. A failed open ends the whole test, so later rows go unchecked, while a wrong size or
 * length is noted and the loop goes on.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/video/VideoDecoder.h"

// The clips the app ships: each must open, have the phone-portrait size and a sensible length,
// decode to its last frame, and stay small enough to keep in the repository.
TEST(VideoContent, ShippedClipsDecode) {
    struct Case {
        const char* file;
        double minSeconds;
        double maxSeconds;
    };
    const Case cases[] = {
        {"brand_intro.mp4", 3.5, 4.5},
        {"placement_point_phone.mp4", 2.0, 5.0},
        {"placement_move_phone.mp4", 2.0, 5.0},
        {"placement_keep_moving.mp4", 2.0, 5.0},
        {"placement_place_hologram.mp4", 2.0, 5.0},
        {"placement_find_larger_space.mp4", 2.0, 5.0},
        {"placement_place_again.mp4", 2.0, 5.0},
    };
    const std::filesystem::path folder = std::filesystem::path(KESTRANI_CONTENT_DIR) / "video";
    for (const Case& c : cases) {
        const std::string path = (folder / c.file).string();
        VideoDecoder decoder;
        VideoStatus status = decoder.Open(path);
        ASSERT_TRUE(status) << status.error;
        EXPECT_EQ(decoder.Width(), 360) << c.file;
        EXPECT_EQ(decoder.Height(), 640) << c.file;
        EXPECT_GE(decoder.Duration(), c.minSeconds) << c.file;
        EXPECT_LE(decoder.Duration(), c.maxSeconds) << c.file;
        // One frame of slack absorbs rounding in the stored duration: a 4 s clip at 24 frames a
        // second may report 95 to 97 frames.
        EXPECT_NEAR(static_cast<double>(decoder.Clip().frameCount),
                    decoder.Duration() * decoder.FrameRate(), 1.0)
            << c.file;
        EXPECT_LT(std::filesystem::file_size(path), 300u * 1024u) << c.file;

        VideoFrame last;
        ASSERT_TRUE(decoder.FrameAt(decoder.Duration(), last)) << c.file;
        // Casting before subtracting makes a frame count of 0 give -1 instead of wrapping to a
        // huge unsigned number.
        EXPECT_EQ(last.index, static_cast<int64_t>(decoder.Clip().frameCount) - 1) << c.file;
    }
}
