/*
 * Makes clips that merely name a source, and loads metadata by opening a temporary decoder on that
 * source and copying out the clip it filled in.
 */
#include "platform/video/VideoClip.h"

#include "platform/video/VideoDecoder.h"

VideoClip VideoClip::FromPath(std::string path) {
    VideoClip clip;
    clip.originalPath = std::move(path);
    return clip;
}

VideoClip VideoClip::FromBytes(std::shared_ptr<const std::vector<uint8_t>> bytes,
                               std::string name) {
    VideoClip clip;
    clip.originalPath = std::move(name);
    clip.bytes = std::move(bytes);
    return clip;
}

// The result is written only after a successful open, so on failure the caller's clip keeps its
// old contents.
VideoStatus VideoClip::Load(const std::string& path, VideoClip& out) {
    VideoDecoder decoder;
    if (auto status = decoder.Open(path); !status) return status;
    out = decoder.Clip();
    return VideoStatus::Ok();
}

VideoStatus VideoClip::Load(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name,
                            VideoClip& out) {
    VideoDecoder decoder;
    if (auto status = decoder.Open(FromBytes(std::move(bytes), std::move(name))); !status) {
        return status;
    }
    out = decoder.Clip();
    return VideoStatus::Ok();
}
