#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/VideoStatus.h"

// A video asset: where its bytes are, and what the file says about itself. A clip made from a
// bare path has no metadata yet; a player fills it in when it prepares.
struct VideoClip {
    std::string originalPath;                           // file path, or a name for in-memory clips
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // when set, decoded from memory

    double frameRate = 0.0;
    double length = 0.0;  // seconds
    uint64_t frameCount = 0;
    int width = 0;
    int height = 0;
    int audioTrackCount = 0;
    int audioChannelCount = 0;  // of the first audio track
    int audioSampleRate = 0;

    static VideoClip FromPath(std::string path);
    static VideoClip FromBytes(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name);

    // Opens the file (or bytes) and fills in the metadata.
    static VideoStatus Load(const std::string& path, VideoClip& out);
    static VideoStatus Load(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name,
                            VideoClip& out);

    bool hasSource() const { return bytes != nullptr || !originalPath.empty(); }
    bool hasMetadata() const { return width > 0 && height > 0; }
};
