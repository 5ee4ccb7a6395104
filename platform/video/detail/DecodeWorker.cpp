/*
 * Runs a video decoder on one thread, with a single slot for a job and another for its result.
 * Post fills the job slot, Run decodes outside the lock and fills the result slot, and Wait blocks
 * until it can take that result. The spare pixel buffer travels with the job and comes back inside
 * the frame.
 */
#include "platform/video/detail/DecodeWorker.h"

#include "platform/video/VideoDecoder.h"

namespace detail {

DecodeWorker::DecodeWorker() : thread_([this] { Run(); }) {}

// A decode in progress runs to its end before the join returns, but a job still in its slot is
// skipped, since Run tests quit_ first.
DecodeWorker::~DecodeWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DecodeWorker::Post(DecodeJob job, std::vector<uint8_t> spare) {
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        spare_ = std::move(spare);
        result_.reset();
    }
    busy_ = true;
    wake_.notify_all();
}

DecodeResult DecodeWorker::Wait() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return result_.has_value(); });
    DecodeResult result = std::move(*result_);
    result_.reset();
    busy_ = false;
    return result;
}

void DecodeWorker::Run() {
    VideoDecoder decoder;
    for (;;) {
        DecodeJob job;
        DecodeResult result;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || job_.has_value(); });
            if (quit_) return;
            job = std::move(*job_);
            job_.reset();
            result.frame.rgba = std::move(spare_);
        }
        result.kind = job.kind;
        if (job.kind == DecodeJob::Kind::Open) {
            result.status = decoder.Open(job.clip);
            if (result.status) result.clip = decoder.Clip();
        } else if (!decoder.IsOpen()) {
            result.status = VideoStatus::Fail("no video is open");
        }
        // An Open job goes on to decode the frame at job.time, so one job yields both metadata and
        // a first picture.
        if (result.status) result.status = decoder.FrameAt(job.time, result.frame);
        {
            std::lock_guard lock(mutex_);
            result_ = std::move(result);
        }
        wake_.notify_all();
    }
}

}  // namespace detail
