#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/VideoClip.h"

namespace detail {
class DecodeWorker;
}

// Plays a clip into an RGBA8 picture that the renderer uploads to a texture.
//
// Main thread only. Decoding runs on the player's own worker thread; results come back in
// Pump(), which the frame loop calls once per frame:
//   - Prepare() (or Play() on an unprepared player) opens the clip; the next Pump() reports it
//     prepared with its first frame in pixels().
//   - while playing, Pump(dt) moves time() on by dt and asks for the frame at the new time; that
//     frame is in pixels() after the following Pump(), one frame behind the clock.
//   - isPlaying() is true from Play() on, also while the clip is still preparing.
//   - time() stops at length() for a clip that does not loop (isPlaying() turns false), or wraps
//     to the start when isLooping is set; loopPointReached is raised either way.
//   - a clip that cannot be opened or decoded raises errorReceived and stays unprepared.
// Events are raised from inside Pump() and may call back into the player.
class VideoPlayer {
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    bool isLooping = false;

    std::function<void(VideoPlayer&)> prepareCompleted;
    std::function<void(VideoPlayer&)> loopPointReached;
    std::function<void(VideoPlayer&, const std::string&)> errorReceived;

    // Replaces the clip; the player is unprepared and stopped afterwards.
    void SetClip(VideoClip clip);
    const VideoClip& clip() const { return clip_; }

    void Prepare();
    // Plays from the current time; from the start again after a clip has played to its end.
    void Play();
    void Pause();
    // Stops and rewinds to time 0; the player stays prepared.
    void Stop();
    // Seconds from the start, clamped to the clip once its length is known.
    void SetTime(double seconds);

    void Pump(double deltaTime);

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }
    double frameRate() const { return clip_.frameRate; }
    double length() const { return clip_.length; }
    uint64_t frameCount() const { return clip_.frameCount; }

    // The frame in pixels(): its index (-1 before the first), size and a counter that moves
    // every time the pixels change, so a texture is re-uploaded only when needed.
    int64_t frame() const { return frameIndex_; }
    int width() const { return frameWidth_; }
    int height() const { return frameHeight_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint64_t frameVersion() const { return frameVersion_; }

    // The last error, empty when there was none.
    const std::string& error() const { return error_; }

private:
    void Collect();
    void RequestFrameIfNeeded();
    int64_t IndexFor(double seconds) const;

    VideoClip clip_;
    std::unique_ptr<detail::DecodeWorker> worker_;
    bool preparing_ = false;
    bool prepared_ = false;
    bool playing_ = false;
    bool needFrame_ = false;
    double time_ = 0.0;
    int64_t requestedIndex_ = -1;

    int64_t frameIndex_ = -1;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> spare_;
    uint64_t frameVersion_ = 0;

    std::string error_;
    // Raised at the end of the Pump() that learned of them.
    bool preparedEvent_ = false;
    bool loopEvent_ = false;
    std::string errorEvent_;
};
