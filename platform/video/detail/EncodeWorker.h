#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/detail/MediaEncoder.h"

namespace detail {

// Runs an opened MediaEncoder on its own thread. The recording thread queues copies of its
// frames; when a few frames are already waiting, PushVideo waits for the encoder rather than
// dropping pictures or piling up memory.
class EncodeWorker {
public:
    EncodeWorker(std::unique_ptr<MediaEncoder> encoder, size_t frameBytes);
    ~EncodeWorker();
    EncodeWorker(const EncodeWorker&) = delete;
    EncodeWorker& operator=(const EncodeWorker&) = delete;

    // Both answer the first encoding error seen so far, empty while all is well.
    // `fill` writes the frame into the queued buffer; false drops it as a failed read.
    std::string PushVideo(const std::function<bool(uint8_t*)>& fill, int64_t frameNumber);
    std::string PushAudio(const float* interleaved, size_t sampleCount);

    // Queues the end of the recording; the worker then finishes the file.
    void End();
    bool done() const;
    // Waits for the file to be finished; answers its error, empty on success.
    std::string Join();

    const std::string& encoderName() const { return encoderName_; }

private:
    struct Item {
        enum class Kind { Video, Audio, End };
        Kind kind = Kind::Video;
        std::vector<uint8_t> pixels;
        std::vector<float> samples;
        int64_t frameNumber = 0;
    };
    static constexpr size_t kMaxQueuedFrames = 8;
    static constexpr size_t kReadSlack = 64;

    void Run();

    std::unique_ptr<MediaEncoder> encoder_;
    std::string encoderName_;
    size_t frameBytes_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> queue_;
    std::vector<std::vector<uint8_t>> freeBuffers_;
    size_t queuedFrames_ = 0;
    std::string error_;
    bool ended_ = false;
    bool done_ = false;
    std::thread thread_;  // last: it starts running once the members above exist
};

}  // namespace detail
