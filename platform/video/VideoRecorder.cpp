/*
 * Turns timed RGBA frames and audio samples into numbered work for an encode worker and tracks the
 * state of one recording at a time. Start opens the encoder and hands it to a new worker; the
 * pushes check their input and pass it on; Finish joins the worker and reports its error.
 * FinishAsync merely queues the end, and Pump later calls Finish, so Pump has to keep being called
 * for the callback to arrive.
 */
#include "platform/video/VideoRecorder.h"

#include <cmath>
#include <cstring>

#include "platform/video/detail/EncodeWorker.h"
#include "platform/video/detail/MediaEncoder.h"

VideoRecorder::VideoRecorder() = default;

VideoRecorder::~VideoRecorder() {
    // The error from Join is dropped here, and a callback still waiting from FinishAsync is not
    // called.
    if (worker_ != nullptr) {
        worker_->End();
        worker_->Join();
    }
}

VideoStatus VideoRecorder::Start(const std::string& path, int width, int height, double frameRate) {
    VideoRecorderSettings settings;
    settings.width = width;
    settings.height = height;
    settings.frameRate = frameRate;
    return Start(path, settings);
}

VideoStatus VideoRecorder::Start(const std::string& path, const VideoRecorderSettings& settings) {
    if (worker_ != nullptr) {
        return VideoStatus::Fail("a recording to '" + path_ + "' is still running");
    }
    auto encoder = std::make_unique<detail::MediaEncoder>();
    // The encoder opens on the calling thread, so a bad path or setting fails Start itself and
    // leaves the recorder's fields as they were.
    if (auto error = encoder->Open(path, settings); !error.empty()) {
        return VideoStatus::Fail(error);
    }
    settings_ = settings;
    path_ = path;
    // Read before the encoder is moved into the worker below.
    encoderName_ = encoder->encoderName();
    const size_t frameBytes =
        static_cast<size_t>(settings.width) * static_cast<size_t>(settings.height) * 4;
    worker_ = std::make_unique<detail::EncodeWorker>(std::move(encoder), frameBytes);
    finishing_ = false;
    hasFirstTime_ = false;
    firstTime_ = 0.0;
    lastFrameNumber_ = -1;
    framesPushed_ = 0;
    framesDropped_ = 0;
    return VideoStatus::Ok();
}

// Wraps the copy as a fill callback, so both kinds of push share the slot logic. A null pointer is
// caught here while recording; otherwise the call goes on to fail as not recording.
VideoStatus VideoRecorder::PushFrame(const uint8_t* rgba, double time) {
    if (isRecording() && rgba == nullptr)
        return VideoStatus::Fail("no pixels given to the recorder");
    const size_t bytes =
        static_cast<size_t>(settings_.width) * static_cast<size_t>(settings_.height) * 4;
    return PushFrame(time, [rgba, bytes](uint8_t* into) {
        std::memcpy(into, rgba, bytes);
        return true;
    });
}

VideoStatus VideoRecorder::PushFrame(double time, const std::function<bool(uint8_t*)>& fill) {
    if (!isRecording()) return VideoStatus::Fail("the recorder is not recording");
    if (!std::isfinite(time)) return VideoStatus::Fail("frame time is not a number");
    // The first finite time becomes the origin of the video, even if that frame then fails to be
    // queued.
    if (!hasFirstTime_) {
        hasFirstTime_ = true;
        firstTime_ = time;
    }
    // Rounds to the nearest slot. At 30 fps with a first time of 10.0, a frame at 10.04 gives 1.2
    // and takes slot 1; one at 10.045 gives 1.35, slot 1 again, and is dropped; one at 10.1 takes
    // slot 3.
    auto frameNumber =
        static_cast<int64_t>(std::llround((time - firstTime_) * settings_.frameRate));
    // Times that run backwards end here too. A drop counts as success, and fill is not called.
    if (frameNumber <= lastFrameNumber_) {
        ++framesDropped_;
        return VideoStatus::Ok();
    }
    std::string error = worker_->PushVideo(fill, frameNumber);
    // The slot moves on only after a successful push, so a frame whose pixels could not be read
    // may be pushed again for the same slot.
    if (error.empty()) {
        lastFrameNumber_ = frameNumber;
        ++framesPushed_;
    }
    return error.empty() ? VideoStatus::Ok() : VideoStatus::Fail(error);
}

VideoStatus VideoRecorder::PushFrame(const std::vector<uint8_t>& rgba, double time) {
    const size_t expected =
        static_cast<size_t>(settings_.width) * static_cast<size_t>(settings_.height) * 4;
    // The size is checked before the data is passed on as a bare pointer, which carries no length.
    if (isRecording() && rgba.size() != expected) {
        return VideoStatus::Fail("frame has " + std::to_string(rgba.size()) + " bytes, " +
                                 std::to_string(expected) + " expected");
    }
    return PushFrame(rgba.data(), time);
}

VideoStatus VideoRecorder::PushAudio(const float* interleaved, size_t sampleFrames) {
    if (!isRecording()) return VideoStatus::Fail("the recorder is not recording");
    if (settings_.audioSampleRate <= 0) {
        return VideoStatus::Fail("the recording has no audio track");
    }
    if (sampleFrames == 0) return VideoStatus::Ok();
    if (interleaved == nullptr) return VideoStatus::Fail("no samples given to the recorder");
    std::string error = worker_->PushAudio(
        interleaved, sampleFrames * static_cast<size_t>(settings_.audioChannels));
    return error.empty() ? VideoStatus::Ok() : VideoStatus::Fail(error);
}

VideoStatus VideoRecorder::Finish() {
    if (worker_ == nullptr) return VideoStatus::Fail("the recorder is not recording");
    // Does nothing when FinishAsync has already queued the end; Join then waits for the same work.
    worker_->End();
    std::string error = worker_->Join();
    worker_.reset();
    finishing_ = false;
    // Worker, flag and callback are cleared before the call, so the callback finds the recorder
    // idle and may start the next recording.
    auto done = std::move(finishDone_);
    finishDone_ = nullptr;
    VideoStatus status = error.empty() ? VideoStatus::Ok() : VideoStatus::Fail(error);
    if (done) done(status, path_);
    return status;
}

void VideoRecorder::FinishAsync(std::function<void(const VideoStatus&, const std::string&)> done) {
    if (worker_ == nullptr) {
        // The failure is kept for Pump rather than reported from inside this call, so the callback
        // arrives the same way as for a real recording.
        if (done) failedFinishes_.push_back(std::move(done));
        return;
    }
    finishDone_ = std::move(done);
    finishing_ = true;
    worker_->End();
}

void VideoRecorder::Pump() {
    // Callbacks run from a local list, so one that calls FinishAsync again adds to the emptied
    // member and is served by a later Pump.
    auto failed = std::move(failedFinishes_);
    failedFinishes_.clear();
    for (auto& done : failed) done(VideoStatus::Fail("the recorder is not recording"), path_);
    // Waiting for done() keeps Finish from blocking the caller on encoding.
    if (finishing_ && worker_ != nullptr && worker_->done()) Finish();
}
