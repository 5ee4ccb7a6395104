#pragma once
// Rasterised glyphs packed into texture pages (white, coverage in alpha), filled on demand.
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/gfx/Rect.h"
#include "platform/gfx/Texture2D.h"

class Font;

struct AtlasGlyph {
    int page = -1;  // -1: nothing to draw (a space, or a glyph too large)
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    Rect uv;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024) : pageSize_(pageSize) {}

    const AtlasGlyph& Get(const Font& font, uint32_t glyph, int pixelSize);
    const std::shared_ptr<Texture2D>& page(int index) const { return pages_[index]; }
    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    bool Place(int w, int h, int& page, int& x, int& y);

    int pageSize_;
    std::vector<std::shared_ptr<Texture2D>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::map<std::tuple<const Font*, uint32_t, int>, AtlasGlyph> glyphs_;
};
