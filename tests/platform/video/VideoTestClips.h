#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/VideoFrame.h"
#include "platform/video/VideoRecorderSettings.h"

// Small clips recorded by the tests themselves, so decoding is checked against known pictures.
// The step clip: top half four colour blocks (red, green, blue, white); bottom half a grey whose
// level tells the frame number.
namespace videotest {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFrames = 12;
constexpr double kFps = 24.0;

inline constexpr std::array<std::array<uint8_t, 3>, 4> kBlocks = {
    {{220, 30, 30}, {30, 200, 40}, {40, 50, 220}, {235, 235, 235}}};

// A fresh folder for this test program.
std::string TempDir();
std::string TempPath(const std::string& name);

uint8_t GreyFor(int frameIndex);
std::vector<uint8_t> StepPicture(int frameIndex);

// Records the step clip once per program and returns its path.
const std::string& StepClip();
// Records frames of the step picture at the given times; answers the recorder's error text.
std::string Record(const std::string& path, const VideoRecorderSettings& settings,
                   const std::vector<double>& times);

// Mean colour of a rectangle of the frame, then the frame number read back from the grey.
std::array<double, 3> MeanColour(const VideoFrame& frame, int x0, int y0, int x1, int y1);
int FrameNumberOf(const VideoFrame& frame);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace videotest
