#pragma once

#include <cstdint>
#include <vector>

// One decoded picture: RGBA8, rows top to bottom, width * 4 bytes per row.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    double time = 0.0;   // presentation time in seconds from the clip's start
    int64_t index = -1;  // frame number from the clip's start, -1 when empty

    bool empty() const { return rgba.empty(); }
};
