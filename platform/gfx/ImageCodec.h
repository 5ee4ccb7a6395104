#pragma once
// PNG and JPEG decoding to RGBA8 and PNG encoding. Rows run top to bottom, as in the files.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

class ImageCodec {
public:
    // Picks the format by its signature; anything else is refused with a message.
    static bool Decode(std::span<const uint8_t> bytes, ImageData& out, std::string* error);
    static bool DecodePng(std::span<const uint8_t> bytes, ImageData& out, std::string* error);
    // A PNG's size from its header, checked as DecodePng checks it, without decoding.
    static bool ReadPngSize(std::span<const uint8_t> bytes, int& width, int& height,
                            std::string* error);
    // Takes an image's decoded pixels from the loading budget of the pack being loaded (for a
    // decode left to another thread); false with a message when they do not fit.
    static bool TakePixels(int width, int height, std::string* error);
    static bool DecodeJpeg(std::span<const uint8_t> bytes, ImageData& out, std::string* error);
    // withAlpha false writes an RGB file (alpha dropped). Empty on failure.
    static std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height,
                                          bool withAlpha, std::string* error);
    static bool IsPng(std::span<const uint8_t> bytes);
    static bool IsJpeg(std::span<const uint8_t> bytes);
};
