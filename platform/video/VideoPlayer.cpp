/*
 * Plays a clip against a clock while a worker opens and decodes it. Each Pump collects the job in
 * flight, moves the clock, delivers events and finally requests a picture if the clock has reached
 * another frame, so one job at most is outstanding. Other methods only change state and note
 * events; the callbacks run from Pump. Pixel buffers circulate between the shown picture, the
 * spare and the worker.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/video/detail/DecodeWorker.h"

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetClip(VideoClip clip) {
    // A job for the old clip may still be running; its result is no longer wanted.
    if (worker_ != nullptr && worker_->busy()) worker_->Wait();
    clip_ = std::move(clip);
    preparing_ = false;
    prepared_ = false;
    playing_ = false;
    needFrame_ = false;
    time_ = 0.0;
    requestedIndex_ = -1;
    frameIndex_ = -1;
    frameWidth_ = 0;
    frameHeight_ = 0;
    pixels_.clear();
    // Counted up rather than reset, so anyone comparing versions notices that the old picture is
    // gone.
    ++frameVersion_;
    error_.clear();
    preparedEvent_ = false;
    loopEvent_ = false;
    errorEvent_.clear();
}

void VideoPlayer::Prepare() {
    if (prepared_ || preparing_) return;
    if (!clip_.hasSource()) {
        error_ = "video player has no clip";
        errorEvent_ = error_;
        return;
    }
    if (worker_ == nullptr) worker_ = std::make_unique<detail::DecodeWorker>();
    error_.clear();
    preparing_ = true;
    // Carries the current time along, so a SetTime made before preparation isn't lost.
    worker_->Post({detail::DecodeJob::Kind::Open, clip_, time_}, std::move(spare_));
}

void VideoPlayer::Play() {
    // Playing again from the end of a clip that doesn't loop starts over.
    if (prepared_ && !isLooping && clip_.length > 0.0 && time_ >= clip_.length) {
        time_ = 0.0;
        needFrame_ = true;
    }
    if (!prepared_) Prepare();
    // May be set while the clip is still being prepared; the clock in Pump waits for prepared_.
    playing_ = clip_.hasSource();
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    SetTime(0.0);
}

void VideoPlayer::SetTime(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0.0;
    seconds = std::max(seconds, 0.0);
    // The length can still be unknown here, so Collect clamps the time again once the file has
    // been opened.
    if (clip_.length > 0.0) seconds = std::min(seconds, clip_.length);
    time_ = seconds;
    needFrame_ = true;
}

void VideoPlayer::Pump(double deltaTime) {
    bool preparedThisPump = false;
    if (worker_ != nullptr && worker_->busy()) {
        // Notes that the clip was unprepared beforehand; combined with prepared_ afterwards, it is
        // true only if this Collect finished the preparation.
        preparedThisPump = !prepared_;
        Collect();
        preparedThisPump = preparedThisPump && prepared_;
    }

    // The clock starts on the Pump after the one that reports the clip prepared.
    if (prepared_ && playing_ && !preparedThisPump && deltaTime > 0.0) {
        time_ += deltaTime;
        double length = clip_.length;
        if (length > 0.0 && time_ >= length) {
            if (isLooping) {
                // Keeps the overshoot, so 10.1 in a 10 second clip continues at about 0.1.
                time_ = std::fmod(time_, length);
            } else {
                time_ = length;
                playing_ = false;
            }
            loopEvent_ = true;
        }
    }

    if (preparedEvent_) {
        // Cleared before the callback runs, so an event raised inside it isn't wiped out
        // afterwards.
        preparedEvent_ = false;
        if (prepareCompleted) prepareCompleted(*this);
    }
    if (loopEvent_) {
        loopEvent_ = false;
        if (loopPointReached) loopPointReached(*this);
    }
    if (!errorEvent_.empty()) {
        // Moved out first, because the callback may call SetClip, which clears errorEvent_.
        std::string message = std::move(errorEvent_);
        errorEvent_.clear();
        if (errorReceived) errorReceived(*this, message);
    }
    // Comes last so that a seek or clip change made in a callback is already taken into account.
    RequestFrameIfNeeded();
}

void VideoPlayer::Collect() {
    detail::DecodeResult result = worker_->Wait();
    if (!result.status) {
        error_ = result.status.error;
        errorEvent_ = error_;
        playing_ = false;
        if (result.kind == detail::DecodeJob::Kind::Open) preparing_ = false;
        spare_ = std::move(result.frame.rgba);
        return;
    }
    if (result.kind == detail::DecodeJob::Kind::Open) {
        // Keep the caller's source (path or bytes); take the file's own description.
        result.clip.originalPath = clip_.originalPath;
        result.clip.bytes = clip_.bytes;
        clip_ = std::move(result.clip);
        preparing_ = false;
        prepared_ = true;
        preparedEvent_ = true;
        time_ = std::min(time_, clip_.length > 0.0 ? clip_.length : time_);
        // Opening also delivers a picture, so its index counts as requested and isn't decoded a
        // second time.
        requestedIndex_ = IndexFor(result.frame.time);
    }
    // The new pixels are shown, and the previous buffer becomes the spare for the next job.
    std::swap(pixels_, result.frame.rgba);
    spare_ = std::move(result.frame.rgba);
    frameIndex_ = result.frame.index;
    frameWidth_ = result.frame.width;
    frameHeight_ = result.frame.height;
    ++frameVersion_;
}

void VideoPlayer::RequestFrameIfNeeded() {
    if (!prepared_ || worker_ == nullptr || worker_->busy()) return;
    int64_t index = IndexFor(time_);
    // While the clock stays within one frame there is nothing to decode; needFrame_ forces a
    // request even then, as after SetTime.
    if (!needFrame_ && index == requestedIndex_) return;
    needFrame_ = false;
    requestedIndex_ = index;
    worker_->Post({detail::DecodeJob::Kind::Frame, {}, time_}, std::move(spare_));
}

// The small addend keeps a product just below a whole number from falling back a frame. At 25
// frames per second, 0.05 seconds give 1.25 and so frame 1; at the end of a 250 frame clip, 250 is
// limited to 249.
int64_t VideoPlayer::IndexFor(double seconds) const {
    if (clip_.frameRate <= 0.0) return 0;
    auto index = static_cast<int64_t>(std::floor(seconds * clip_.frameRate + 1e-6));
    if (clip_.frameCount > 0) index = std::min(index, static_cast<int64_t>(clip_.frameCount) - 1);
    return std::max<int64_t>(index, 0);
}
