#pragma once
// A cube map of six square RGBA8 faces (rows top-down, like Texture2D).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/Texture.h"

enum class CubemapFace { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

class Cubemap final : public Texture {
public:
    explicit Cubemap(int size);
    static std::shared_ptr<Cubemap> FromColor(glm::vec4 color);

    // rgba holds size * size * 4 bytes; other lengths are ignored.
    void SetFacePixels(CubemapFace face, std::span<const uint8_t> rgba);
    void FillFace(CubemapFace face, glm::vec4 color);
    glm::u8vec4 GetPixel32(CubemapFace face, int x, int y) const;
    void Apply() { dirty_ = true; }
    // Backend: from now on the faces are drawn on the GPU (a real-time reflection probe); the
    // texture gets storage for every face and mip level, and pixels set here are ignored.
    unsigned PrepareForRendering() const;
    bool renderedOnGpu() const { return rendered_; }

    TextureDimension dimension() const override { return TextureDimension::Cube; }
    unsigned NativeTexture() const override;

private:
    std::array<std::vector<uint8_t>, 6> faces_;
    mutable detail::GlObject gl_;
    mutable bool dirty_ = true;
    mutable bool rendered_ = false;
};
