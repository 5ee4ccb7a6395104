/*
 * Keeps six square RGBA8 faces in CPU memory and hands GL a cube texture built from them. Changing
 * a face only sets dirty_; the next NativeTexture call that finds it set uploads all six faces and
 * rebuilds the mip chain. PrepareForRendering turns the object over to GPU-drawn content for good:
 * once rendered_ is set, NativeTexture no longer uploads the CPU faces. Both return 0 when
 * GlGeneration() is 0.
 */
#include "platform/gfx/Cubemap.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

Cubemap::Cubemap(int size) {
    width_ = height_ = std::max(1, size);
    for (auto& f : faces_) f.assign(static_cast<size_t>(width_) * width_ * 4, 0);
}

std::shared_ptr<Cubemap> Cubemap::FromColor(glm::vec4 color) {
    auto cube = std::make_shared<Cubemap>(1);
    for (int f = 0; f < 6; ++f) cube->FillFace(static_cast<CubemapFace>(f), color);
    return cube;
}

void Cubemap::SetFacePixels(CubemapFace face, std::span<const uint8_t> rgba) {
    auto& dst = faces_[static_cast<int>(face)];
    if (rgba.size() != dst.size()) return;
    std::memcpy(dst.data(), rgba.data(), dst.size());
    dirty_ = true;
}

void Cubemap::FillFace(CubemapFace face, glm::vec4 c) {
    // The conversion to bytes truncates, so adding 0.5 rounds to the nearest value: 0.5 becomes
    // 128, and 1.0 gives 255.5, stored as 255.
    glm::u8vec4 b(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
    auto& dst = faces_[static_cast<int>(face)];
    for (size_t i = 0; i < dst.size(); i += 4) std::memcpy(&dst[i], &b, 4);
    dirty_ = true;
}

glm::u8vec4 Cubemap::GetPixel32(CubemapFace face, int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, width_ - 1);
    const uint8_t* p = &faces_[static_cast<int>(face)][(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

unsigned Cubemap::PrepareForRendering() const {
    if (detail::GlGeneration() == 0) return 0;
    // Storage is made on the first call and again once the handle is no longer valid; other calls
    // just bind, so faces already copied in survive.
    if (!rendered_ || !gl_.valid()) {
        gl_ = detail::GlObject::Make(detail::GlKind::Texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, gl_.id());
        for (int f = 0; f < 6; ++f)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, width_, width_, 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        rendered_ = true;
        dirty_ = false;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, gl_.id());
    return gl_.id();
}

unsigned Cubemap::NativeTexture() const {
    if (detail::GlGeneration() == 0) return 0;
    if (rendered_) {
        if (!gl_.valid()) return 0;  // the device that drew it is gone
        glBindTexture(GL_TEXTURE_CUBE_MAP, gl_.id());
        ApplySamplerState(GL_TEXTURE_CUBE_MAP, true);
        return gl_.id();
    }
    if (!gl_.valid()) {
        gl_ = detail::GlObject::Make(detail::GlKind::Texture);
        // A new texture is empty, so the faces must go up again even if they have not changed
        // since the last upload.
        dirty_ = true;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, gl_.id());
    if (dirty_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int f = 0; f < 6; ++f)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, width_, width_, 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, faces_[f].data());
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        dirty_ = false;
    }
    ApplySamplerState(GL_TEXTURE_CUBE_MAP, true);
    return gl_.id();
}
