#pragma once
// One read of a drawn frame, as GL holds it: RGBA8, rows bottom-up, no copy or flip after the
// read. Graphics thread only.
#include <cstdint>
#include <string>
#include <vector>

class GraphicsDevice;
class RenderTexture;

struct FrameRows {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, the bottom row first
};

// `source` is a render target (8 bits per channel), or none for the device's screen.
bool ReadFrameRows(const GraphicsDevice& device, const RenderTexture* source, FrameRows& out,
                   std::string* error = nullptr);
