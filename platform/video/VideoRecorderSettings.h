#pragma once

#include <cstdint>
#include <string>

// How a recording is encoded: H.264 in MP4, yuv420p, with an optional AAC audio track.
struct VideoRecorderSettings {
    int width = 0;  // even numbers: yuv420p halves the colour planes
    int height = 0;
    double frameRate = 30.0;
    int64_t bitRate = 0;            // bits per second; 0 lets `quality` steer the size instead
    int quality = 23;               // libx264 constant-quality level (lower is better) at bitRate 0
    double keyFrameInterval = 2.0;  // seconds between key frames
    std::string preset = "veryfast";  // libx264 speed against size
    std::string tune;                 // libx264 tuning ("animation", "film", ...), none when empty
    // "" tries libx264, any other H.264 encoder, then FFmpeg's mpeg4; a name asks for that one.
    std::string encoder;
    int audioSampleRate = 0;    // 0: no audio track
    int audioChannels = 0;      // 1 or 2 when audioSampleRate is set
    bool rowsBottomUp = false;  // frames as read back from GL, last row first
};
