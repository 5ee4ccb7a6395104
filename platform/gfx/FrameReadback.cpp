/*
 * Copies a finished frame from the GPU into a caller's buffer as tightly packed RGBA bytes. The
 * source is the given render texture, else the device's headless screen, else framebuffer 0 at the
 * screen's size. Failures return false with a reason in error, if one was passed.
 */
#include "platform/gfx/FrameReadback.h"

#include <GLES3/gl3.h>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/RenderTexture.h"

namespace {
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

bool ReadFrameRows(const GraphicsDevice& device, const RenderTexture* source, FrameRows& out,
                   std::string* error) {
    if (!device.OnOwnerThread())
        return Fail(error, "frames can only be read on the graphics thread");
    const RenderTexture* src = source ? source : device.headlessScreen();
    unsigned fbo = 0;
    int w = 0, h = 0;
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
    // out is first touched here, so the failures above leave it as it was.
    out.width = w;
    out.height = h;
    // Widening before multiplying avoids int overflow on large frames; 640 x 480 needs 1,228,800
    // bytes.
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows arrive in GL order, starting at y = 0.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!detail::GlCheck("ReadFrameRows")) return Fail(error, "reading pixels failed");
    return true;
}
