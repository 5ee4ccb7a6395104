#pragma once
// Base of every texture a material can bind. Pixel data and GL objects live in the subclasses;
// GL objects are made on first use on the main thread while a device is live.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };
// Wrapping along u (GL's S) and v (T); one mode sets both.
struct TextureWrap {
    TextureWrapMode u = TextureWrapMode::Clamp, v = TextureWrapMode::Clamp;
    TextureWrap(TextureWrapMode both) : u(both), v(both) {}  // implicit: one mode for both
    TextureWrap(TextureWrapMode uMode, TextureWrapMode vMode) : u(uMode), v(vMode) {}
    bool operator==(const TextureWrap&) const = default;
};
enum class TextureDimension { Tex2D, Cube };

class Texture {
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // (1/width, 1/height, width, height), what shaders read as <name>_TexelSize.
    glm::vec4 texelSize() const;
    virtual TextureDimension dimension() const = 0;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrap wrapMode = TextureWrapMode::Clamp;

    // Backend: the GL texture name, uploading or creating it as needed; 0 without a device.
    virtual unsigned NativeTexture() const = 0;

protected:
    Texture() = default;
    Texture(Texture&&) = default;
    Texture& operator=(Texture&&) = default;
    // Sets filtering and wrapping on the bound texture when they changed since last time.
    void ApplySamplerState(unsigned target, bool hasMips) const;

    int width_ = 0;
    int height_ = 0;

private:
    mutable int appliedFilter_ = -1;
    mutable int appliedWrap_ = -1;
    mutable uint64_t appliedGeneration_ = 0;
};
