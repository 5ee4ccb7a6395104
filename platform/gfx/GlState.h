#pragma once
// Applies render states, skipping GL calls for what is already set.
#include "platform/gfx/Shader.h"

namespace detail {

class GlState {
public:
    // Forgets what was set (after anyone else may have touched GL state).
    void Reset();
    void Apply(const RenderState& state);
    void Scissor(bool enabled, int x = 0, int y = 0, int w = 0, int h = 0);
    // Mirrored views (cube map faces) see front faces wound the other way; Reset keeps it.
    void SetInvertCulling(bool invert);

private:
    bool invertCulling_ = false;
    bool known_ = false;
    RenderState current_;
    bool scissor_ = false;
};

}  // namespace detail
