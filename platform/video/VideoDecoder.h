#pragma once

#include <memory>
#include <string>

#include "platform/video/VideoClip.h"
#include "platform/video/VideoFrame.h"
#include "platform/video/VideoStatus.h"

namespace detail {
class DecoderState;
}

// Decodes the video stream of an MP4 (H.264 or anything FFmpeg reads) into RGBA8 frames, by
// time. Moving forward decodes onward from the current frame; moving back seeks to the nearest
// key frame before the target. Not thread-safe: one thread owns a decoder.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(VideoDecoder&&) noexcept;
    VideoDecoder& operator=(VideoDecoder&&) noexcept;

    VideoStatus Open(const std::string& path);
    VideoStatus Open(const VideoClip& clip);  // from its bytes when it has them, else its path
    void Close();
    bool IsOpen() const;

    // The opened clip with its metadata filled in.
    const VideoClip& Clip() const;
    double FrameRate() const { return Clip().frameRate; }
    double Duration() const { return Clip().length; }
    int Width() const { return Clip().width; }
    int Height() const { return Clip().height; }

    // The frame on screen at `time` (seconds from the start, clamped to the clip), converted to
    // RGBA into `out`. Leaves the cursor of Advance at `time`.
    VideoStatus FrameAt(double time, VideoFrame& out);

    // Moves the cursor by deltaTime and returns the frame there. Past the end the cursor either
    // wraps to the start (loop) or stays on the last frame, and AtEnd() turns true.
    VideoStatus Advance(double deltaTime, VideoFrame& out, bool loop = false);

    VideoStatus SeekToStart();
    double Position() const;
    bool AtEnd() const;

private:
    std::unique_ptr<detail::DecoderState> state_;
};
