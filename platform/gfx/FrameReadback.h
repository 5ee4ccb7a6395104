#pragma once
// Reads of drawn frames as GL holds them: RGBA8, rows bottom-up, no copy or flip after the
// read. Graphics thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GraphicsDevice;
class RenderTexture;

struct FrameRows {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, the bottom row first
};

// `source` is a render target (8 bits per channel), or none for the device's screen. Waits for
// the drawing to end.
bool ReadFrameRows(const GraphicsDevice& device, const RenderTexture* source, FrameRows& out,
                   std::string* error = nullptr);

// Pictures read without waiting for them: each is drawn into a target of a small ring, a fence
// follows its drawing, and it is read a frame or two later, once the fence says the drawing is
// done, so the driver's threads draw it while the caller goes on. Targets and the memory read
// into are kept and reused.
class FrameReadbackQueue {
public:
    // `depth` pictures can be in flight; a further one first collects the oldest.
    explicit FrameReadbackQueue(size_t depth = 2);
    ~FrameReadbackQueue();
    FrameReadbackQueue(const FrameReadbackQueue&) = delete;
    FrameReadbackQueue& operator=(const FrameReadbackQueue&) = delete;

    // One finished picture: `read` copies its width * height * 4 bytes (bottom row first) into
    // the memory given, false when reading failed; callable during the call only, and a picture
    // not wanted need not be read at all. `stamp` is what Submit was given.
    using Reader = std::function<bool(uint8_t* into)>;
    using Take = std::function<void(int width, int height, double stamp, const Reader& read)>;

    // The target to draw the next picture into (RGBA8 with 24-bit depth, made or resized to
    // the size). When all are in flight the oldest is collected first, waiting for it.
    RenderTexture* NextTarget(const GraphicsDevice& device, int width, int height, const Take& take,
                              std::string* error = nullptr);
    // The picture in the target NextTarget gave has been drawn.
    void Submit(double stamp);
    // Hands every finished picture to `take`, oldest first, then waits for the oldest until at
    // most `keep` are still in flight (0 collects them all).
    bool Collect(const GraphicsDevice& device, size_t keep, const Take& take,
                 std::string* error = nullptr);
    size_t inFlight() const { return inFlight_; }
    size_t depth() const { return slots_.size(); }

private:
    struct Slot {
        std::shared_ptr<RenderTexture> target;
        void* fence = nullptr;  // GLsync, none when the slot is free
        uint64_t generation = 0;
        double stamp = 0;
    };
    static void Release(Slot& slot);

    std::vector<Slot> slots_;
    size_t oldest_ = 0;  // the next slot to collect
    size_t inFlight_ = 0;
};
