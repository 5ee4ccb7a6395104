/*
 * Hands out render targets by exact size, depth and format, reusing a free match before making a
 * new one. A target stays reserved until EndFrame, even if the caller has dropped its pointer, so
 * two requests in one frame never share a texture.
 */
#include "platform/gfx/RenderTargetPool.h"

#include <algorithm>

namespace detail {

namespace {
constexpr int kMaxIdleFrames = 120;
}

std::shared_ptr<RenderTexture> RenderTargetPool::Get(int width, int height, int depthBits,
                                                     RenderTextureFormat format) {
    width = std::max(1, width);
    height = std::max(1, height);
    for (auto& e : entries_) {
        const RenderTexture& t = *e.target;
        if (!e.inUse && t.width() == width && t.height() == height && t.depth() == depthBits &&
            t.format() == format) {
            e.inUse = true;
            e.idleFrames = 0;
            return e.target;
        }
    }
    auto target = std::make_shared<RenderTexture>(width, height, depthBits, format);
    target->name = "temporary";
    entries_.push_back({target, true, 0});
    return target;
}

void RenderTargetPool::EndFrame() {
    for (auto& e : entries_) {
        // Get sets the count back to 0, so a target goes at its 121st unused frame in a row.
        if (!e.inUse) ++e.idleFrames;
        e.inUse = false;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.idleFrames > kMaxIdleFrames; }),
                   entries_.end());
}

}  // namespace detail
