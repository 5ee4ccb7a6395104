#pragma once
// Temporary render targets reused across frames (post-processing chains, copies).
#include <memory>
#include <vector>

#include "platform/gfx/RenderTexture.h"

namespace detail {

class RenderTargetPool {
public:
    std::shared_ptr<RenderTexture> Get(int width, int height, int depthBits,
                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    // Everything handed out becomes free again; targets unused for a while are dropped.
    void EndFrame();
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::shared_ptr<RenderTexture> target;
        bool inUse = false;
        int idleFrames = 0;
    };
    std::vector<Entry> entries_;
};

}  // namespace detail
