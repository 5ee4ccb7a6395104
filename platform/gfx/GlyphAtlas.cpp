/*
 * Rasterises a glyph with FreeType the first time it is asked for, copies its coverage into a
 * texture page and caches its metrics and UVs by font address, glyph and size. Place packs glyphs
 * left to right on shelves of the last page and opens a new page when the next glyph does not fit.
 * Nothing is evicted, so page indices and returned references hold while the atlas lives.
 */
#include "platform/gfx/GlyphAtlas.h"

#include "platform/gfx/Font.h"
#include "platform/gfx/FontHandles.h"

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into the neighbour
}

bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    // Checked before a page is made, so an oversized glyph costs no texture. With a 1024 page the
    // largest side that fits is 1023.
    if (w + kPadding > pageSize_ || h + kPadding > pageSize_) return false;
    if (pages_.empty()) {
        pages_.push_back(std::make_shared<Texture2D>(pageSize_, pageSize_));
        pages_.back()->name = "glyph atlas";
        pages_.back()->wrapMode = TextureWrapMode::Clamp;
    }
    if (shelfX_ + w + kPadding > pageSize_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > pageSize_) {
        pages_.push_back(std::make_shared<Texture2D>(pageSize_, pageSize_));
        pages_.back()->name = "glyph atlas";
        pages_.back()->wrapMode = TextureWrapMode::Clamp;
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    page = static_cast<int>(pages_.size()) - 1;
    // From an empty page, a glyph 10 wide and 12 high lands at (1, 1) and moves shelfX_ to 11, so
    // its neighbour starts at x = 12. The shelf is then 13 high and the next one places glyphs at
    // y = 14.
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h + kPadding);
    return true;
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, uint32_t glyph, int pixelSize) {
    auto key = std::make_tuple(&font, glyph, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // Inserted before rasterising, so a glyph that fails keeps page -1 and is not tried again.
    AtlasGlyph& entry = glyphs_[key];

    FT_Face face = font.handles().face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return entry;
    const FT_Bitmap& bmp = face->glyph->bitmap;
    entry.left = face->glyph->bitmap_left;
    entry.top = face->glyph->bitmap_top;
    entry.width = static_cast<int>(bmp.width);
    entry.height = static_cast<int>(bmp.rows);
    if (entry.width == 0 || entry.height == 0 || bmp.pixel_mode != FT_PIXEL_MODE_GRAY) return entry;

    int page = 0, x = 0, y = 0;
    if (!Place(entry.width, entry.height, page, x, y)) return entry;
    Texture2D& tex = *pages_[page];
    for (int row = 0; row < entry.height; ++row) {
        // Rows are pitch bytes apart, which can exceed the width.
        const unsigned char* src = bmp.buffer + row * bmp.pitch;
        for (int col = 0; col < entry.width; ++col)
            tex.SetPixel32(x + col, y + row, {255, 255, 255, src[col]});
    }
    tex.MarkRowsDirty(y, entry.height);
    entry.page = page;
    // Rows run top-down on the CPU; v = 1 is the top of the texture.
    const float s = static_cast<float>(pageSize_);
    // On a 1024 page, a glyph 12 high at y = 1 spans v from 1 - 13/1024 up to 1 - 1/1024.
    entry.uv =
        Rect::MinMax(x / s, 1.0f - (y + entry.height) / s, (x + entry.width) / s, 1.0f - y / s);
    return entry;
}
