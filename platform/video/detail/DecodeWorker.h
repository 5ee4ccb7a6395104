#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/video/VideoClip.h"
#include "platform/video/VideoFrame.h"
#include "platform/video/VideoStatus.h"

namespace detail {

struct DecodeJob {
    enum class Kind { Open, Frame };
    Kind kind = Kind::Frame;
    VideoClip clip;     // Open only
    double time = 0.0;  // the frame wanted
};

struct DecodeResult {
    DecodeJob::Kind kind = DecodeJob::Kind::Frame;
    VideoStatus status;
    VideoClip clip;  // Open only: the clip with its metadata
    VideoFrame frame;
};

// One thread that owns a player's decoder. The player posts one job at a time and collects its
// result on the main thread; the decoder itself is only ever touched here.
class DecodeWorker {
public:
    DecodeWorker();
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // `spare` is a pixel buffer the worker may decode into, handed back to avoid allocations.
    void Post(DecodeJob job, std::vector<uint8_t> spare);
    bool busy() const { return busy_; }
    // Blocks until the posted job is done. Only call while busy().
    DecodeResult Wait();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<DecodeJob> job_;
    std::vector<uint8_t> spare_;
    std::optional<DecodeResult> result_;
    bool quit_ = false;
    bool busy_ = false;   // main thread only
    std::thread thread_;  // last: it starts running once the members above exist
};

}  // namespace detail
