#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/VideoRecorderSettings.h"
#include "platform/video/VideoStatus.h"

namespace detail {
class EncodeWorker;
}

// Records RGBA8 frames into an MP4 file (H.264, yuv420p), optionally with an AAC track.
//
// Start, PushFrame, PushAudio, Finish, FinishAsync and Pump are called from one thread (the main
// thread in the app). Conversion and encoding run on a worker thread; PushFrame copies the
// pixels and returns, waiting only when the encoder has fallen several frames behind.
// Frame times are seconds on any clock: the first frame is time 0 of the video. The file is
// constant-rate: a frame that lands on the same slot as the previous one is dropped, and slots
// skipped over repeat the picture before them.
class VideoRecorder {
public:
    VideoRecorder();
    ~VideoRecorder();  // finishes a running recording, keeping what was pushed
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    VideoStatus Start(const std::string& path, int width, int height, double frameRate);
    VideoStatus Start(const std::string& path, const VideoRecorderSettings& settings);

    // `rgba` holds width * height * 4 bytes, rows top first unless rowsBottomUp is set.
    VideoStatus PushFrame(const uint8_t* rgba, double time);
    VideoStatus PushFrame(const std::vector<uint8_t>& rgba, double time);
    // The same with the pixels written by `fill` straight into the recorder's buffer (width *
    // height * 4 bytes; false fails the frame). A frame whose slot is filled is never asked for.
    VideoStatus PushFrame(double time, const std::function<bool(uint8_t* rgba)>& fill);
    // Interleaved samples in [-1, 1], `sampleFrames` per channel; needs an audio track. Where
    // fewer samples come than the picture lasts, the track is filled with silence.
    VideoStatus PushAudio(const float* interleaved, size_t sampleFrames);

    // Waits until the file is complete. A recording that failed, or got no frame, leaves no
    // file behind.
    VideoStatus Finish();
    // Finishes on the worker; `done` is called from a later Pump() with the result and path.
    void FinishAsync(std::function<void(const VideoStatus&, const std::string& path)> done);
    void Pump();

    bool isRecording() const { return worker_ != nullptr && !finishing_; }
    bool isFinishing() const { return finishing_; }
    const std::string& path() const { return path_; }
    const VideoRecorderSettings& settings() const { return settings_; }
    // The encoder in use: "libx264" normally, or the fallback that was found.
    const std::string& encoderName() const { return encoderName_; }
    int64_t framesPushed() const { return framesPushed_; }
    int64_t framesDropped() const { return framesDropped_; }

private:
    VideoRecorderSettings settings_;
    std::string path_;
    std::string encoderName_;
    std::unique_ptr<detail::EncodeWorker> worker_;
    bool finishing_ = false;
    std::function<void(const VideoStatus&, const std::string&)> finishDone_;
    std::vector<std::function<void(const VideoStatus&, const std::string&)>> failedFinishes_;
    bool hasFirstTime_ = false;
    double firstTime_ = 0.0;
    int64_t lastFrameNumber_ = -1;
    int64_t framesPushed_ = 0;
    int64_t framesDropped_ = 0;
};
