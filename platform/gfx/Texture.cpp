/*
 * Reports the size vector and sends filter and wrap modes to GL. ApplySamplerState works on
 * whatever texture is bound to the target, so a subclass must bind its own first. The last values
 * sent are remembered with the device generation, so an unchanged texture costs no GL calls and a
 * new device gets them again.
 */
#include "platform/gfx/Texture.h"

#include <GLES3/gl3.h>

#include "platform/gfx/GlObject.h"

glm::vec4 Texture::texelSize() const {
    if (width_ <= 0 || height_ <= 0) return glm::vec4(0);
    return glm::vec4(1.0f / width_, 1.0f / height_, width_, height_);
}

void Texture::ApplySamplerState(unsigned target, bool hasMips) const {
    // Adding 10 makes a change in mipmapping alter the key too: Trilinear is 2 without mips and 12
    // with them.
    const int filter = static_cast<int>(filterMode) + (hasMips ? 10 : 0);
    // Base 3 packs both modes into one number: Mirror on u and Clamp on v give 2 * 3 + 1 = 7.
    const int wrap = static_cast<int>(wrapMode.u) * 3 + static_cast<int>(wrapMode.v);
    if (filter == appliedFilter_ && wrap == appliedWrap_ &&
        appliedGeneration_ == detail::GlGeneration())
        return;
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (filterMode) {
        case FilterMode::Point:
            minFilter = hasMips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear:
            minFilter = hasMips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case FilterMode::Trilinear:
            minFilter = hasMips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    auto glWrap = [](TextureWrapMode mode) -> GLint {
        if (mode == TextureWrapMode::Repeat) return GL_REPEAT;
        if (mode == TextureWrapMode::Mirror) return GL_MIRRORED_REPEAT;
        return GL_CLAMP_TO_EDGE;
    };
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, glWrap(wrapMode.u));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, glWrap(wrapMode.v));
    if (target == GL_TEXTURE_CUBE_MAP)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, glWrap(wrapMode.u));
    appliedFilter_ = filter;
    appliedWrap_ = wrap;
    appliedGeneration_ = detail::GlGeneration();
}
