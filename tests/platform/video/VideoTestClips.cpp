/*
 * Makes the test clips and reads them back. A picture carries its frame number as a grey level, so
 * FrameNumberOf can undo what GreyFor did even after lossy coding. The temporary folder and the
 * step clip are created on first use and then shared by all tests in the process.
 */
#include "tests/platform/video/VideoTestClips.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/video/VideoRecorder.h"

namespace videotest {

std::string TempDir() {
    static const std::string dir = [] {
        // The process id keeps test programs running at the same time apart. Clearing the folder
        // first removes leftovers from an earlier process that had the same id.
        auto path = std::filesystem::path(testing::TempDir()) /
                    ("kestrani_video_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return dir;
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::path(TempDir()) / name).string();
}

// Frames 0 to 11 give 16 to 236. Index 12 would be 256 and wrap to 0, so callers must stay below
// kFrames.
uint8_t GreyFor(int frameIndex) {
    return static_cast<uint8_t>(16 + frameIndex * 20);
}

std::vector<uint8_t> StepPicture(int frameIndex) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * kHeight * 4));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>((y * kWidth + x) * 4)];
            if (y < kHeight / 2) {
                // With a width of 96, x 0 to 23 gives block 0, x 24 starts block 1 and x 95 falls
                // in block 3.
                const auto& c = kBlocks[static_cast<size_t>(x * 4 / kWidth)];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
            } else {
                p[0] = p[1] = p[2] = GreyFor(frameIndex);
            }
            p[3] = 255;
        }
    }
    return pixels;
}

std::string Record(const std::string& path, const VideoRecorderSettings& settings,
                   const std::vector<double>& times) {
    VideoRecorder recorder;
    if (auto status = recorder.Start(path, settings); !status) return status.error;
    int index = 0;
    for (double time : times) {
        // The picture follows the push count and not the time, and it starts over after 12 to keep
        // the grey level in range.
        if (auto status = recorder.PushFrame(StepPicture(index++ % kFrames), time); !status) {
            return status.error;
        }
    }
    return recorder.Finish().error;
}

const std::string& StepClip() {
    static const std::string path = [] {
        std::string file = TempPath("step.mp4");
        VideoRecorderSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.frameRate = kFps;
        std::vector<double> times;
        for (int i = 0; i < kFrames; ++i) times.push_back(i / kFps);
        std::string error = Record(file, settings, times);
        // A failed recording is charged to whichever test asks for the clip first; the path is
        // returned all the same.
        EXPECT_EQ(error, "");
        return file;
    }();
    return path;
}

// The right and bottom edges are exclusive, and the rectangle must lie inside the frame since
// nothing is checked. An empty rectangle gives zeros, not a division by zero.
std::array<double, 3> MeanColour(const VideoFrame& frame, int x0, int y0, int x1, int y1) {
    std::array<double, 3> sum{};
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &frame.rgba[static_cast<size_t>((y * frame.width + x) * 4)];
            for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c)] += p[c];
            ++count;
        }
    }
    for (double& s : sum) s /= count > 0 ? count : 1;
    return sum;
}

int FrameNumberOf(const VideoFrame& frame) {
    // Away from the block edges, where chroma blurs.
    auto grey = MeanColour(frame, 8, frame.height * 5 / 8, frame.width - 8, frame.height - 4);
    return static_cast<int>(std::lround((grey[1] - 16.0) / 20.0));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Bytes are read raw, without skipping whitespace. A file that cannot be opened gives an empty
// result.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace videotest
