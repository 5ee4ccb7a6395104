#pragma once
// FreeType and HarfBuzz objects behind a Font. Text sources only.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace detail {

struct FontHandles {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;  // scaled to font units
    ~FontHandles();
};

// The process-wide FreeType library (main thread only).
FT_Library FreeTypeLibrary();

}  // namespace detail
