/*
 * Turns a RenderState into GL blend, depth and cull calls, sending only the fields that differ
 * from the last state applied. Reset clears known_, which makes the next Apply send all of them.
 * The comparison is against this object's own copy, not GL itself, so code that changes these
 * settings directly must be followed by Reset.
 */
#include "platform/gfx/GlState.h"

#include <GLES3/gl3.h>

namespace detail {

namespace {

GLenum CompareToGl(CompareFunction f) {
    switch (f) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::LessEqual:
            return GL_LEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        case CompareFunction::Always:
        case CompareFunction::Disabled:
            return GL_ALWAYS;
    }
    return GL_LEQUAL;
}

void ApplyBlend(BlendMode b) {
    if (b == BlendMode::Off) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (b) {
        case BlendMode::Alpha:
            // Alpha has its own factors so that coverage builds up in the target: 0.5 drawn over
            // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA for both would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Premultiplied:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            // The GL_ZERO, GL_ONE pair leaves the target's alpha as it was; Multiply does the
            // same.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Multiply:
            glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Off:
            break;
    }
}

}  // namespace

void GlState::Reset() {
    known_ = false;
    // Switched off without looking at scissor_, which may no longer match GL. Blend, depth and
    // cull wait for the next Apply; the colour mask and dithering are not tracked, so they are set
    // here.
    glDisable(GL_SCISSOR_TEST);
    scissor_ = false;
    // Front faces wind clockwise on screen (left-handed world, see Mesh.h).
    glFrontFace(invertCulling_ ? GL_CCW : GL_CW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_DITHER);
}

void GlState::Apply(const RenderState& s) {
    if (!known_ || s.blend != current_.blend) ApplyBlend(s.blend);
    if (!known_ || s.zWrite != current_.zWrite) glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (!known_ || s.zTest != current_.zTest) {
        // With the test off GL also stops writing depth, so "always" keeps the test on.
        if (s.zTest == CompareFunction::Disabled) {
            // The depth function is left alone here, and leaving Disabled later sends both the
            // enable and the function.
            glDisable(GL_DEPTH_TEST);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(CompareToGl(s.zTest));
        }
    }
    if (!known_ || s.cull != current_.cull) {
        if (s.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    current_ = s;
    known_ = true;
}

void GlState::SetInvertCulling(bool invert) {
    // Remembered so that Reset can restore the winding. The cached cull mode stays right, since
    // only the meaning of front and back changes.
    invertCulling_ = invert;
    glFrontFace(invert ? GL_CCW : GL_CW);
}

void GlState::Scissor(bool enabled, int x, int y, int w, int h) {
    if (enabled) {
        if (!scissor_) glEnable(GL_SCISSOR_TEST);
        // The box is sent on each enabled call, as only the on/off switch is cached. GL measures
        // it from the lower-left corner.
        glScissor(x, y, w, h);
    } else if (scissor_) {
        glDisable(GL_SCISSOR_TEST);
    }
    scissor_ = enabled;
}

}  // namespace detail
