#pragma once
// A 2D RGBA8 texture with its pixels kept on the CPU. Row 0 is the top row (file order);
// texture coordinate v = 1 is the top edge, as meshes expect.
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/Texture.h"

// RGB24 keeps RGBA storage but means "no alpha": PNGs are written as RGB and read-backs set
// alpha to 255.
enum class TextureFormat { RGB24 = 3, RGBA32 = 4 };

class Texture2D final : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
              bool mipChain = false);
    Texture2D(Texture2D&&) = default;
    Texture2D& operator=(Texture2D&&) = default;

    static std::shared_ptr<Texture2D> FromImage(ImageData image);
    static std::shared_ptr<Texture2D> FromColor(glm::vec4 color);
    // PNG or JPEG from a file; null with a message on failure.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path, std::string* error);

    // Decodes PNG or JPEG bytes into this texture (size follows the image). On failure the
    // texture keeps its old contents.
    bool LoadImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // The same for a PNG, decoded on a worker thread: the size is known at once (from the
    // header), the pixels are taken over when first used, waiting for the worker if it is not
    // done yet. A picture that fails to decode there stays transparent (and is logged).
    bool LoadImageInBackground(std::vector<uint8_t> bytes, std::string* error = nullptr);
    // PNG or JPEG bytes kept as they are until the picture is first used, so art a screen
    // never shows costs nothing: the size is known at once (from the header). Drawing decodes
    // it at the scale it is shown at (ShownAtScale), reading pixels decodes it whole. Bytes
    // that fail to decode then show transparent (and are logged).
    bool LoadImageOnUse(std::vector<uint8_t> bytes, std::string* error = nullptr);
    // The drawer's note, before NativeTexture, of the screen pixels per texture pixel it shows
    // this picture at. A picture kept as bytes goes to the GL at the largest scale noted,
    // rounded up to a sixteenth (so growing on screen re-decodes it a few times at most),
    // and whole when nobody noted one.
    void ShownAtScale(float scale) const;
    // The size the GL texture has or will have; the picture's own size unless it is shrunk.
    glm::ivec2 uploadSize() const;
    // The pixels are still being decoded.
    bool decoding() const;
    std::vector<uint8_t> EncodeToPNG(std::string* error = nullptr) const;

    TextureFormat format() const { return format_; }
    bool mipmaps() const { return mipChain_; }
    void Reinitialize(int width, int height);

    glm::u8vec4 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, glm::u8vec4 color);
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, glm::vec4 color);
    void Fill(glm::u8vec4 color);
    std::span<uint8_t> pixels() {
        TakeDecoded();
        return pixels_;
    }
    std::span<const uint8_t> pixels() const {
        TakeDecoded();
        return pixels_;
    }

    // Uploads all pixels on next use; MarkRowsDirty uploads only rows [y, y + count).
    void Apply();
    void MarkRowsDirty(int y, int count);

    TextureDimension dimension() const override { return TextureDimension::Tex2D; }
    unsigned NativeTexture() const override;

private:
    struct Decoded {
        ImageData image;
        std::string error;
    };
    // Waits for a background decode, if any, and takes its pixels; decodes kept bytes whole.
    void TakeDecoded() const;
    // Uploads the kept bytes decoded at uploadSize(); false when they do not decode.
    bool UploadShrunk(bool allocate) const;

    mutable std::vector<uint8_t> pixels_;
    mutable std::future<Decoded> decoding_;
    // The file, while the pixels have not been decoded whole.
    mutable std::shared_ptr<const std::vector<uint8_t>> encoded_;
    mutable float shownScale_ = 0;
    TextureFormat format_;
    bool mipChain_;
    mutable detail::GlObject gl_;
    mutable int allocatedWidth_ = 0;
    mutable int allocatedHeight_ = 0;
    mutable int dirtyBegin_ = 0;  // rows, top-down
    mutable int dirtyEnd_ = 0;
};
