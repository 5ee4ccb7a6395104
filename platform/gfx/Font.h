#pragma once
// One face of a font file (a .ttc holds several), opened for shaping and rasterising.
#include <memory>
#include <string>

#include "platform/gfx/TextStyle.h"

namespace detail {
struct FontHandles;
}

class Font {
public:
    static std::unique_ptr<Font> Load(const std::string& path, int faceIndex, std::string* error);
    // Faces in a file (1 for a plain .ttf/.otf); 0 when it cannot be read.
    static int FaceCount(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& family() const { return family_; }
    FontStyle style() const { return style_; }
    const std::string& path() const { return path_; }
    int faceIndex() const { return faceIndex_; }

    bool HasGlyph(char32_t codepoint) const;
    // Metrics in font units; scale by pixelSize / unitsPerEm.
    float unitsPerEm() const { return unitsPerEm_; }
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }  // negative below the baseline
    float lineGap() const { return lineGap_; }

    // Backend.
    const detail::FontHandles& handles() const { return *handles_; }

private:
    Font() = default;
    std::unique_ptr<detail::FontHandles> handles_;
    std::string family_;
    FontStyle style_ = FontStyle::Normal;
    std::string path_;
    int faceIndex_ = 0;
    float unitsPerEm_ = 1000;
    float ascender_ = 800;
    float descender_ = -200;
    float lineGap_ = 0;
};
