/*
 * Builds an off-screen framebuffer lazily and hands its GL names to the renderer. The Native
 * getters call Create, which does nothing once the framebuffer exists, so a size or format costs
 * no GPU memory until it is used. Drawing goes to the multisampled framebuffer when there is one,
 * and Resolve must then copy it into the textures before they are sampled or read back. Release
 * and a real Resize drop the GL objects, and the next getter builds them again with empty
 * contents.
 */
#include "platform/gfx/RenderTexture.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/gfx/GraphicsLog.h"

namespace {

// Keep the thresholds equal to those in DepthType: OpenGL ES accepts only certain pairs of
// internal format and type, such as 24-bit depth with GL_UNSIGNED_INT.
GLenum DepthFormat(int bits) {
    if (bits <= 16) return GL_DEPTH_COMPONENT16;
    if (bits <= 24) return GL_DEPTH_COMPONENT24;
    return GL_DEPTH_COMPONENT32F;
}

GLenum DepthType(int bits) {
    if (bits <= 16) return GL_UNSIGNED_SHORT;
    if (bits <= 24) return GL_UNSIGNED_INT;
    return GL_FLOAT;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : depthBits_(depthBits), format_(format) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

RenderTexture::~RenderTexture() = default;

// Tells what was built, not what was asked for: false before Create, and false after the fallback
// to 8-bit colour.
bool RenderTexture::isFloat() const {
    return floatColor_;
}

bool RenderTexture::IsCreated() const {
    return fbo_.valid();
}

void RenderTexture::Release() {
    color_.Reset();
    depth_.Reset();
    fbo_.Reset();
    msaaFbo_.Reset();
    msaaColor_.Reset();
    msaaDepth_.Reset();
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // An unchanged size keeps the GL objects and the picture in them, so calling this every frame
    // costs nothing.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Release();
}

// Const because the const getters call it, which is why the GL members are mutable.
bool RenderTexture::Create() const {
    if (fbo_.valid()) return true;
    if (detail::GlGeneration() == 0) return false;
    const bool wantFloat =
        format_ == RenderTextureFormat::ARGBHalf || format_ == RenderTextureFormat::ARGBFloat;
    // Made lazily in the middle of drawing: leave the caller's bindings as they were.
    GLint previousFbo = 0, previousRbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRbo);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With a limit of 4, a request for 8 samples becomes 4; a request for 0 becomes 1.
    samples_ = std::clamp(antiAliasing, 1, std::max(1, static_cast<int>(maxSamples)));

    // Fills the members directly, so the second call, for 8-bit colour, replaces what the failed
    // float attempt left there.
    auto build = [&](bool useFloat) {
        color_ = detail::GlObject::Make(detail::GlKind::Texture);
        glBindTexture(GL_TEXTURE_2D, color_.id());
        if (useFloat)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width_, height_, 0, GL_RGBA, GL_HALF_FLOAT,
                         nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        fbo_ = detail::GlObject::Make(detail::GlKind::Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.id(), 0);
        if (depthBits_ > 0) {
            // Depth is a texture so the renderer can hand it to shaders as the camera depth.
            depth_ = detail::GlObject::Make(detail::GlKind::Texture);
            glBindTexture(GL_TEXTURE_2D, depth_.id());
            glTexImage2D(GL_TEXTURE_2D, 0, DepthFormat(depthBits_), width_, height_, 0,
                         GL_DEPTH_COMPONENT, DepthType(depthBits_), nullptr);
            // OpenGL ES treats a depth texture with linear filtering and no comparison mode as
            // incomplete, so nearest is required here.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.id(),
                                   0);
        }
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };

    bool ok = build(wantFloat);
    // Set before the retry, so it stays false when the 8-bit build is the one that succeeds. The
    // multisampled storage below picks its format from it, and a multisample resolve needs both
    // colour formats to match.
    floatColor_ = wantFloat && ok;
    if (!ok && wantFloat) {
        GraphicsLog::Write("floating-point render targets unsupported; using 8-bit colour");
        ok = build(false);
    }
    if (ok && samples_ > 1) {
        msaaFbo_ = detail::GlObject::Make(detail::GlKind::Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_.id());
        msaaColor_ = detail::GlObject::Make(detail::GlKind::Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_.id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_,
                                         floatColor_ ? GL_RGBA16F : GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaaColor_.id());
        if (depthBits_ > 0) {
            msaaDepth_ = detail::GlObject::Make(detail::GlKind::Renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_.id());
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, DepthFormat(depthBits_),
                                             width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      msaaDepth_.id());
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            GraphicsLog::Write("multisampled render target incomplete; drawing without MSAA");
            // Without this framebuffer NativeFramebuffer falls back to the plain one and Resolve
            // returns at once, so the target still works with one sample.
            msaaFbo_.Reset();
            msaaColor_.Reset();
            msaaDepth_.Reset();
            samples_ = 1;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRbo));
    if (!ok) {
        GraphicsLog::Write("render target " + std::to_string(width_) + "x" +
                           std::to_string(height_) + " is incomplete");
        // Create takes a valid fbo_ as success, so an incomplete one has to go or the next call
        // would return true.
        const_cast<RenderTexture*>(this)->Release();
    }
    detail::GlCheck("RenderTexture::Create");
    return ok;
}

unsigned RenderTexture::NativeTexture() const {
    if (!Create()) return 0;
    // Leaves the texture bound on the active unit with its sampler state applied, so the caller
    // selects the unit first.
    glBindTexture(GL_TEXTURE_2D, color_.id());
    ApplySamplerState(GL_TEXTURE_2D, false);
    return color_.id();
}

unsigned RenderTexture::NativeDepthTexture() const {
    if (!Create()) return 0;
    return depth_.id();
}

unsigned RenderTexture::NativeFramebuffer() const {
    if (!Create()) return 0;
    return msaaFbo_.valid() ? msaaFbo_.id() : fbo_.id();
}

unsigned RenderTexture::NativeResolvedFramebuffer() const {
    if (!Create()) return 0;
    return fbo_.id();
}

// Call it after drawing and before sampling. It never creates anything, since without multisampled
// buffers there is nothing to copy.
void RenderTexture::Resolve() const {
    if (!msaaFbo_.valid()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_.id());
    GLbitfield mask = GL_COLOR_BUFFER_BIT | (depthBits_ > 0 ? GL_DEPTH_BUFFER_BIT : 0);
    // Resolving requires equal rectangles on both sides, and a blit that includes depth requires
    // GL_NEAREST.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, mask, GL_NEAREST);
    // The caller's framebuffer is not restored, so bind a target again before drawing more.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}
