/*
 * Reads RGBA8 pixels back from a render target or the screen, either at once or through a ring of
 * targets. Both routes pass through ReadSource, which picks the framebuffer and size, and
 * ReadInto, which copies the pixels. In the queue, NextTarget hands out the slot behind the
 * pictures in flight, the caller draws into it, Submit fences it, and Collect reads from the
 * oldest on.
 */
#include "platform/gfx/FrameReadback.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/RenderTexture.h"

namespace {
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

namespace {
// The framebuffer and size a read of `source` (none: the screen) takes.
bool ReadSource(const GraphicsDevice& device, const RenderTexture* source, unsigned& fbo, int& w,
                int& h, std::string* error) {
    if (!device.OnOwnerThread())
        return Fail(error, "frames can only be read on the graphics thread");
    // With neither a source nor a headless screen, fbo stays 0, the default framebuffer, and the
    // size comes from the device.
    const RenderTexture* src = source ? source : device.headlessScreen();
    fbo = 0;
    if (src) {
        if (src->isFloat()) return Fail(error, "a floating-point target is not a picture");
        fbo = src->NativeResolvedFramebuffer();
        if (!fbo) return Fail(error, "render target could not be created");
        src->Resolve();
        w = src->width();
        h = src->height();
    } else {
        const glm::ivec2 s = device.screenSize();
        w = s.x;
        h = s.y;
    }
    if (w < 1 || h < 1) return Fail(error, "nothing has been drawn");
    return true;
}

bool ReadInto(unsigned fbo, int w, int h, uint8_t* into, std::string* error) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows are packed without padding, so the buffer needs exactly w * h * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, into);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!detail::GlCheck("ReadFrameRows")) return Fail(error, "reading pixels failed");
    return true;
}
}  // namespace

bool ReadFrameRows(const GraphicsDevice& device, const RenderTexture* source, FrameRows& out,
                   std::string* error) {
    unsigned fbo = 0;
    int w = 0, h = 0;
    if (!ReadSource(device, source, fbo, w, h, error)) return false;
    out.width = w;
    out.height = h;
    // Widening before multiplying keeps large sizes from overflowing int: 32768 x 32768 x 4 is
    // 2^32.
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    return ReadInto(fbo, w, h, out.rgba.data(), error);
}

// At least one slot, since the ring index is taken modulo the slot count.
FrameReadbackQueue::FrameReadbackQueue(size_t depth) : slots_(std::max<size_t>(depth, 1)) {}

FrameReadbackQueue::~FrameReadbackQueue() {
    for (Slot& slot : slots_) Release(slot);
}

// Frees only the fence; the target stays in the slot for reuse.
void FrameReadbackQueue::Release(Slot& slot) {
    // A fence of a context that is gone went with it.
    if (slot.fence && slot.generation == detail::GlGeneration())
        glDeleteSync(static_cast<GLsync>(slot.fence));
    slot.fence = nullptr;
}

RenderTexture* FrameReadbackQueue::NextTarget(const GraphicsDevice& device, int width, int height,
                                              const Take& take, std::string* error) {
    if (inFlight_ == slots_.size() && !Collect(device, slots_.size() - 1, take, error))
        return nullptr;
    // With depth 2, oldest_ 1 and one in flight, this is slot (1 + 1) % 2 = 0. Collect advances
    // oldest_ as it lowers inFlight_, so Submit still finds the same slot if pictures are
    // collected in between.
    Slot& slot = slots_[(oldest_ + inFlight_) % slots_.size()];
    if (!slot.target) {
        slot.target = std::make_shared<RenderTexture>(width, height, 24);
        slot.target->name = "read-back";
    } else if (slot.target->width() != width || slot.target->height() != height) {
        slot.target->Resize(width, height);
    }
    return slot.target.get();
}

void FrameReadbackQueue::Submit(double stamp) {
    Slot& slot = slots_[(oldest_ + inFlight_) % slots_.size()];
    // In a full ring the index wraps to the oldest picture, whose fence must not be overwritten.
    if (inFlight_ == slots_.size() || !slot.target) return;
    slot.stamp = stamp;
    slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    slot.generation = detail::GlGeneration();
    // The driver starts on the drawing now rather than at the next wait.
    glFlush();
    ++inFlight_;
}

bool FrameReadbackQueue::Collect(const GraphicsDevice& device, size_t keep, const Take& take,
                                 std::string* error) {
    bool ok = true;
    while (inFlight_ > 0) {
        Slot& slot = slots_[oldest_];
        // A context that is gone took its pictures with it.
        const bool alive = slot.fence && slot.generation == detail::GlGeneration();
        // Above `keep` the fence isn't polled and the read itself blocks. With two in flight and
        // keep 1, the first is read regardless, the second only if its fence has signalled.
        if (alive && inFlight_ <= keep) {
            const GLenum got = glClientWaitSync(static_cast<GLsync>(slot.fence), 0, 0);
            if (got != GL_ALREADY_SIGNALED && got != GL_CONDITION_SATISFIED) break;
        }
        // The slot leaves the queue before the read, so a failed picture is dropped and later ones
        // still get their turn.
        Release(slot);
        oldest_ = (oldest_ + 1) % slots_.size();
        --inFlight_;
        // The read waits for what is left of the drawing, if anything.
        if (!alive) continue;
        unsigned fbo = 0;
        int w = 0, h = 0;
        if (!ReadSource(device, slot.target.get(), fbo, w, h, error)) {
            ok = false;
            continue;
        }
        // Stays true when `take` never calls the reader, so skipping a picture isn't a failure.
        bool read = true;
        take(w, h, slot.stamp,
             [&](uint8_t* into) { return read = ReadInto(fbo, w, h, into, error); });
        ok = ok && read;
    }
    return ok;
}
