/*
 * Holds a picture on the CPU and brings the GL copy up to date when it is asked for. The pixels
 * are either ready in pixels_, on their way from a worker in decoding_, or still a compressed file
 * in encoded_; TakeDecoded turns the last two into the first, so code that touches pixels calls it
 * beforehand. Single pixel writes do not reach the GL by themselves: Apply or MarkRowsDirty
 * records the rows, and NativeTexture uploads them.
 */
#include "platform/gfx/Texture2D.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gfx/GraphicsLog.h"
#include "platform/gfx/ImageShrink.h"

namespace {
uint8_t ToByte(float v) {
    // The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Steps of the scale a kept picture is decoded at: growing on screen re-decodes it at most
// this many times.
constexpr float kScaleSteps = 16;
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : format_(format), mipChain_(mipChain) {
    // Replaces the Clamp that the base class starts with.
    wrapMode = TextureWrapMode::Repeat;
    Reinitialize(width, height);
}

std::shared_ptr<Texture2D> Texture2D::FromImage(ImageData image) {
    auto tex = std::make_shared<Texture2D>(image.width, image.height);
    // Pixels of an unexpected length are dropped, leaving the zeroed picture the constructor made.
    if (image.rgba.size() == tex->pixels_.size()) tex->pixels_ = std::move(image.rgba);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::FromColor(glm::vec4 color) {
    auto tex = std::make_shared<Texture2D>(1, 1);
    tex->SetPixel(0, 0, color);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ImageData image;
    std::string why;
    if (!ImageCodec::Decode(bytes, image, &why)) {
        if (error) *error = path + ": " + why;
        return nullptr;
    }
    auto tex = FromImage(std::move(image));
    tex->name = path;
    return tex;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string* error) {
    ImageData image;
    // Decoding goes to a local image first, so a failure returns before any member has changed.
    if (!ImageCodec::Decode(bytes, image, error)) return false;
    // Dropping the kept file first spares TakeDecoded from decoding a picture about to be
    // replaced. The call then only collects a worker's result, if one is pending, so that it
    // cannot overwrite the new pixels later.
    encoded_.reset();
    TakeDecoded();
    width_ = image.width;
    height_ = image.height;
    pixels_ = std::move(image.rgba);
    Apply();
    return true;
}

bool Texture2D::LoadImageInBackground(std::vector<uint8_t> bytes, std::string* error) {
    int width = 0, height = 0;
    if (!ImageCodec::ReadPngSize(bytes, width, height, error) ||
        !ImageCodec::TakePixels(width, height, error))
        return false;
    encoded_.reset();
    TakeDecoded();
    width_ = width;
    height_ = height;
    pixels_.clear();
    // The worker owns its bytes and returns its result by value, never touching this object, so
    // the texture may be moved meanwhile. A future from std::async waits in its destructor, so
    // destroying the texture blocks until the worker ends.
    decoding_ = std::async(std::launch::async, [bytes = std::move(bytes)] {
        Decoded decoded;
        ImageCodec::DecodePng(bytes, decoded.image, &decoded.error);
        return decoded;
    });
    Apply();
    return true;
}

bool Texture2D::LoadImageOnUse(std::vector<uint8_t> bytes, std::string* error) {
    int width = 0, height = 0;
    // The whole picture counts against the pack's budget now, though it is decoded later.
    if (!ImageShrink::ReadSize(bytes, width, height, error) ||
        !ImageCodec::TakePixels(width, height, error))
        return false;
    encoded_.reset();
    TakeDecoded();
    width_ = width;
    height_ = height;
    // Swapping with an empty vector frees the memory, which clear() would keep reserved.
    std::vector<uint8_t>().swap(pixels_);
    encoded_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    // Zero means that no scale has been noted for the new picture, and uploadSize then gives the
    // whole size.
    shownScale_ = 0;
    Apply();
    return true;
}

void Texture2D::ShownAtScale(float scale) const {
    // The scale only grows, so a picture shown smaller later is not decoded again.
    if (scale > shownScale_) shownScale_ = scale;
}

glm::ivec2 Texture2D::uploadSize() const {
    if (!encoded_ || shownScale_ <= 0) return {width_, height_};
    // A scale of 0.3 becomes ceil(4.8) / 16 = 0.3125, and a width of 200 then uploads as
    // ceil(62.5) = 63.
    const float q = std::ceil(shownScale_ * kScaleSteps) / kScaleSteps;
    if (q >= 1) return {width_, height_};
    return {std::max(1, static_cast<int>(std::ceil(width_ * q))),
            std::max(1, static_cast<int>(std::ceil(height_ * q)))};
}

bool Texture2D::decoding() const {
    // A zero wait polls without blocking. A file kept for later use does not count as decoding.
    return decoding_.valid() &&
           decoding_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void Texture2D::TakeDecoded() const {
    // The size was read from the header, so the decoded data must match it. On failure zeros fill
    // the same number of bytes, which keeps pixel indexing within width_ and height_ valid.
    if (encoded_) {
        ImageData image;
        std::string why;
        const size_t size = static_cast<size_t>(width_) * height_ * 4;
        if (ImageCodec::Decode(*encoded_, image, &why) && image.rgba.size() == size) {
            pixels_ = std::move(image.rgba);
        } else {
            GraphicsLog::Write("texture '" + name +
                               "': " + (why.empty() ? "decoded to another size" : why));
            pixels_.assign(size, 0);
        }
        encoded_.reset();
        dirtyBegin_ = 0;
        dirtyEnd_ = height_;
        return;
    }
    if (!decoding_.valid()) return;
    // get() blocks until the worker is done and leaves the future invalid, so the next call
    // returns at the check above.
    Decoded decoded = decoding_.get();
    const size_t size = static_cast<size_t>(width_) * height_ * 4;
    if (decoded.image.rgba.size() == size) {
        pixels_ = std::move(decoded.image.rgba);
    } else {
        GraphicsLog::Write("texture '" + name + "': " +
                           (decoded.error.empty() ? "decoded to another size" : decoded.error));
        pixels_.assign(size, 0);
    }
    dirtyBegin_ = 0;
    dirtyEnd_ = height_;
}

std::vector<uint8_t> Texture2D::EncodeToPNG(std::string* error) const {
    TakeDecoded();
    return ImageCodec::EncodePng(pixels_.data(), width_, height_, format_ == TextureFormat::RGBA32,
                                 error);
}

void Texture2D::Reinitialize(int width, int height) {
    encoded_.reset();
    TakeDecoded();
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    // Storage has four bytes per pixel even without alpha, so the fourth is made opaque here.
    if (format_ == TextureFormat::RGB24)
        for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    Apply();
}

glm::u8vec4 Texture2D::GetPixel32(int x, int y) const {
    TakeDecoded();
    if (width_ == 0 || height_ == 0) return {};
    // Reads outside the picture return the nearest edge pixel, whereas SetPixel32 ignores writes
    // outside it.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel32(int x, int y, glm::u8vec4 c) {
    TakeDecoded();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.x;
    p[1] = c.y;
    p[2] = c.z;
    p[3] = format_ == TextureFormat::RGB24 ? 255 : c.w;
}

glm::vec4 Texture2D::GetPixel(int x, int y) const {
    return glm::vec4(GetPixel32(x, y)) / 255.0f;
}

void Texture2D::SetPixel(int x, int y, glm::vec4 c) {
    SetPixel32(x, y, {ToByte(c.x), ToByte(c.y), ToByte(c.z), ToByte(c.w)});
}

void Texture2D::Fill(glm::u8vec4 c) {
    TakeDecoded();
    // Going through SetPixel32 keeps alpha at 255 for RGB24.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel32(x, y, c);
    Apply();
}

void Texture2D::Apply() {
    dirtyBegin_ = 0;
    dirtyEnd_ = height_;
}

void Texture2D::MarkRowsDirty(int y, int count) {
    // Rows outside the picture are cut off: y = -5 with count 10 marks rows 0 to 4.
    const int begin = std::clamp(y, 0, height_), end = std::clamp(y + count, 0, height_);
    if (begin >= end) return;
    // An empty band is replaced; otherwise one band grows to span both. Marking rows 2-3 and then
    // 90-91 uploads everything from 2 to 91.
    if (dirtyBegin_ >= dirtyEnd_) {
        dirtyBegin_ = begin;
        dirtyEnd_ = end;
    } else {
        dirtyBegin_ = std::min(dirtyBegin_, begin);
        dirtyEnd_ = std::max(dirtyEnd_, end);
    }
}

bool Texture2D::UploadShrunk(bool allocate) const {
    const glm::ivec2 size = uploadSize();
    if (!allocate && allocatedWidth_ == size.x && allocatedHeight_ == size.y) return true;
    ImageData image;
    std::string why;
    // A failure returns before the allocated size changes, and NativeTexture then falls back to
    // the whole picture.
    if (!ImageShrink::Decode(*encoded_, size.x, size.y, true, image, &why)) return false;
    allocatedWidth_ = size.x;
    allocatedHeight_ = size.y;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    if (mipChain_) glGenerateMipmap(GL_TEXTURE_2D);
    dirtyBegin_ = dirtyEnd_ = 0;
    return true;
}

unsigned Texture2D::NativeTexture() const {
    // Shown at its own size, a kept picture is decoded whole, as any other.
    if (!encoded_ || uploadSize() == glm::ivec2(width_, height_)) TakeDecoded();
    if (detail::GlGeneration() == 0 || width_ == 0 || height_ == 0) return 0;
    bool full = false;
    if (!gl_.valid()) {
        gl_ = detail::GlObject::Make(detail::GlKind::Texture);
        full = true;
    }
    glBindTexture(GL_TEXTURE_2D, gl_.id());
    if (encoded_) {
        if (UploadShrunk(full)) {
            ApplySamplerState(GL_TEXTURE_2D, mipChain_);
            return gl_.id();
        }
        TakeDecoded();  // logs the failure and shows the picture transparent
        full = true;
    }
    // New storage has no contents to keep, so all rows are sent. This also covers the step from a
    // shrunk upload to the full size.
    if (full || allocatedWidth_ != width_ || allocatedHeight_ != height_) {
        allocatedWidth_ = width_;
        allocatedHeight_ = height_;
        dirtyBegin_ = 0;
        dirtyEnd_ = height_;
        full = true;
    }
    if (dirtyBegin_ < dirtyEnd_) {
        // GL's first row is the bottom one: upload the dirty band flipped.
        const int rows = dirtyEnd_ - dirtyBegin_;
        const size_t stride = static_cast<size_t>(width_) * 4;
        // Every byte is copied over: no need to clear it first.
        std::unique_ptr<uint8_t[]> flipped(new uint8_t[stride * rows]);
        for (int r = 0; r < rows; ++r)
            std::memcpy(&flipped[stride * r], &pixels_[stride * (dirtyEnd_ - 1 - r)], stride);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The band's lowest row comes first in GL. With height 100 and dirty rows 10 to 29,
        // dirtyEnd_ is 30, so 20 rows go in from GL row 70.
        const int glY = height_ - dirtyEnd_;
        if (full)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         flipped.get());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, glY, width_, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                            flipped.get());
        // Mip levels are derived from level 0, so even a partial upload has to rebuild them.
        if (mipChain_) glGenerateMipmap(GL_TEXTURE_2D);
        dirtyBegin_ = dirtyEnd_ = 0;
    }
    ApplySamplerState(GL_TEXTURE_2D, mipChain_);
    return gl_.id();
}
