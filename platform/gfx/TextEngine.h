#pragma once
// Sets UTF-8 text: picks a font per character along the fallback chain, shapes runs with
// HarfBuzz, wraps lines where ICU's line breaking rules for the language allow, aligns them in
// a rect, and places glyph quads from the atlas. Main thread only.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/GlyphAtlas.h"
#include "platform/gfx/Rect.h"
#include "platform/gfx/TextStyle.h"

struct GlyphQuad {
    Rect rect;  // pixels, relative to the layout rect's lower-left corner
    Rect uv;
    int page = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    glm::vec2 size{0};  // of the text block
    int lineCount = 0;
};

class TextEngine {
public:
    explicit TextEngine(FontLibrary& fonts = FontLibrary::Default()) : fonts_(fonts) {}
    // The engine the renderer draws with unless told otherwise.
    static TextEngine& Shared();

    // Width of the widest line and height of all lines; wraps at maxWidth when the style
    // wraps. Needs no graphics device.
    glm::vec2 Measure(std::string_view utf8, const TextStyle& style,
                      float maxWidth = std::numeric_limits<float>::infinity());
    TextLayout Layout(std::string_view utf8, const TextStyle& style, glm::vec2 rectSize);
    // Height of one line at the style's size (without line spacing).
    float LineHeight(const TextStyle& style);

    GlyphAtlas& atlas() { return atlas_; }
    FontLibrary& fonts() { return fonts_; }

    struct ShapedGlyph {
        const Font* font = nullptr;
        uint32_t glyph = 0;
        float advance = 0;  // pixels
        float xOffset = 0;
        float yOffset = 0;
        char32_t codepoint = 0;  // first character of the glyph's cluster
        size_t cluster = 0;      // that character's index in the text
    };
    struct Line {
        size_t begin = 0, end = 0;  // into glyphs
        float width = 0;
    };
    struct Shaped {
        std::vector<ShapedGlyph> glyphs;
        std::vector<Line> lines;
        float lineHeight = 0;
        float ascender = 0;
        float width = 0;
    };
    Shaped Shape(std::string_view utf8, const TextStyle& style, float maxWidth);

private:
    TextLayout BuildLayout(std::string_view utf8, const TextStyle& style, glm::vec2 rectSize);

    FontLibrary& fonts_;
    GlyphAtlas atlas_;
    // Labels rarely change between frames; atlas entries are never evicted, so cached quads
    // stay valid.
    std::unordered_map<std::string, TextLayout> layouts_;
};
