#pragma once
// Decoding a PNG or JPEG straight to a smaller size, for art shown below its own resolution:
// the full-size picture is never held. Each output pixel is the mean of the source pixels
// that fall in it, colour weighted by alpha (so see-through pixels do not darken an edge).
// JPEGs decode at the smallest of the codec's own reduced sizes that is still at least the
// wanted one, the rest is averaged as for PNG. Any thread.
#include <cstdint>
#include <span>
#include <string>

#include "platform/gfx/ImageCodec.h"

class ImageShrink {
public:
    // The picture's size from its header (PNG or JPEG), without decoding it.
    static bool ReadSize(std::span<const uint8_t> bytes, int& width, int& height,
                         std::string* error);
    // Decodes to width x height (each at most the picture's own), RGBA8, rows top to bottom
    // or, with bottomUp, bottom to top (as GL uploads them).
    static bool Decode(std::span<const uint8_t> bytes, int width, int height, bool bottomUp,
                       ImageData& out, std::string* error);
};
