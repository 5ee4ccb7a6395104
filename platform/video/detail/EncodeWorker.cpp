/*
 * Feeds one encoder from a queue that the recording thread fills and a single worker thread
 * empties in order. One mutex guards the queue, the recycled pixel buffers, the first error and
 * the end flags; one condition variable signals changes in both directions. End queues a last
 * item, after which Run closes the file and leaves its loop, so End has to come before Join.
 */
#include "platform/video/detail/EncodeWorker.h"

#include <cstring>

namespace detail {

// The name is read through the member because the parameter has already been moved from; this
// relies on encoder_ being declared before encoderName_.
EncodeWorker::EncodeWorker(std::unique_ptr<MediaEncoder> encoder, size_t frameBytes)
    : encoder_(std::move(encoder)),
      encoderName_(encoder_->encoderName()),
      frameBytes_(frameBytes),
      thread_([this] { Run(); }) {}

EncodeWorker::~EncodeWorker() {
    End();
    Join();
}

std::string EncodeWorker::PushVideo(const std::function<bool(uint8_t*)>& fill,
                                    int64_t frameNumber) {
    std::unique_lock lock(mutex_);
    // The count includes the frame being encoded, so with a limit of 8 a push waits while one is
    // in the encoder and seven are queued.
    changed_.wait(lock, [this] { return queuedFrames_ < kMaxQueuedFrames || done_; });
    if (!error_.empty() || ended_) return error_;
    Item item;
    item.kind = Item::Kind::Video;
    item.frameNumber = frameNumber;
    if (!freeBuffers_.empty()) {
        item.pixels = std::move(freeBuffers_.back());
        freeBuffers_.pop_back();
    }
    // The item is local until it is queued, so the worker cannot see it half filled. The limit
    // checked above still holds afterwards as long as one thread does the pushing.
    lock.unlock();
    // The copy happens outside the lock so the encoder keeps going meanwhile. The slack at the
    // end is for swscale, which reads a little past the last row.
    item.pixels.resize(frameBytes_ + kReadSlack);
    const bool filled = fill(item.pixels.data());
    lock.lock();
    if (!filled) {
        // The buffer goes back for reuse, and error_ stays empty, so one unreadable frame does not
        // end the recording.
        freeBuffers_.push_back(std::move(item.pixels));
        return "the frame's pixels could not be read";
    }
    queue_.push_back(std::move(item));
    ++queuedFrames_;
    changed_.notify_all();
    // May report the failure of an earlier frame, as this one has only just been queued.
    return error_;
}

std::string EncodeWorker::PushAudio(const float* interleaved, size_t sampleCount) {
    std::lock_guard lock(mutex_);
    if (!error_.empty() || ended_) return error_;
    Item item;
    item.kind = Item::Kind::Audio;
    // Copies the samples, so the caller may reuse its array at once. Audio does not count towards
    // the frame limit.
    item.samples.assign(interleaved, interleaved + sampleCount);
    queue_.push_back(std::move(item));
    changed_.notify_all();
    return error_;
}

void EncodeWorker::End() {
    std::lock_guard lock(mutex_);
    // A second end item would never be taken from the queue, since Run returns after the first.
    if (ended_) return;
    ended_ = true;
    queue_.push_back(Item{Item::Kind::End, {}, {}, 0});
    changed_.notify_all();
}

bool EncodeWorker::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

std::string EncodeWorker::Join() {
    // A thread can be joined once; the check lets the destructor call this again after an explicit
    // Join.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return error_;
}

void EncodeWorker::Run() {
    for (;;) {
        Item item;
        {
            // The lock covers just the removal, so pushes can go on during the slow encoding
            // below.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !queue_.empty(); });
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        std::string error;
        bool failed = false;
        {
            std::lock_guard lock(mutex_);
            // After an error the loop keeps emptying the queue without encoding, so a waiting
            // PushVideo still gets room and the end item is still reached.
            failed = !error_.empty();
        }
        switch (item.kind) {
            case Item::Kind::Video:
                if (!failed) error = encoder_->EncodeVideo(item.pixels.data(), item.frameNumber);
                break;
            case Item::Kind::Audio:
                if (!failed) {
                    // Samples are counted across channels, while the encoder wants them per
                    // channel: 2048 stereo samples become 1024. The zero check also guards the
                    // division.
                    auto channels = static_cast<size_t>(encoder_->audioChannels());
                    error = channels == 0 ? "the recording has no audio track"
                                          : encoder_->EncodeAudio(item.samples.data(),
                                                                  item.samples.size() / channels);
                }
                break;
            case Item::Kind::End:
                if (failed) {
                    encoder_->Abort();
                } else {
                    error = encoder_->Finish();
                }
                break;
        }
        std::lock_guard lock(mutex_);
        // Keeps the first error, as later ones may just follow from it.
        if (error_.empty() && !error.empty()) error_ = error;
        if (item.kind == Item::Kind::Video) {
            --queuedFrames_;
            freeBuffers_.push_back(std::move(item.pixels));
        }
        if (item.kind == Item::Kind::End) {
            // Set after the file is finished or aborted and its error stored, so whoever sees
            // done() can collect the final result.
            done_ = true;
            changed_.notify_all();
            return;
        }
        changed_.notify_all();
    }
}

}  // namespace detail
