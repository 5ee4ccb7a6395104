/*
 * Opens one face of a font file twice, through FreeType and through HarfBuzz, and keeps both
 * objects in FontHandles, which frees them with the Font. Load fills in the names, style and
 * metrics once; on failure it returns null and, if asked, an error text.
 */
#include "platform/gfx/Font.h"

#include <cctype>

#include "platform/gfx/FontHandles.h"

namespace detail {

FontHandles::~FontHandles() {
    if (font) hb_font_destroy(font);
    if (face) FT_Done_Face(face);
}

FT_Library FreeTypeLibrary() {
    struct Holder {
        FT_Library lib = nullptr;
        Holder() { FT_Init_FreeType(&lib); }
        ~Holder() {
            if (lib) FT_Done_FreeType(lib);
        }
    };
    // Created on the first call and closed at program exit; Load treats a null library as a failed
    // start.
    static Holder holder;
    return holder.lib;
}

}  // namespace detail

int Font::FaceCount(const std::string& path) {
    FT_Face face = nullptr;
    // Index -1 asks FreeType only to examine the file, which is enough to read num_faces.
    if (FT_New_Face(detail::FreeTypeLibrary(), path.c_str(), -1, &face) != 0) return 0;
    int n = static_cast<int>(face->num_faces);
    FT_Done_Face(face);
    return n;
}

std::unique_ptr<Font> Font::Load(const std::string& path, int faceIndex, std::string* error) {
    FT_Library lib = detail::FreeTypeLibrary();
    if (!lib) {
        if (error) *error = "FreeType did not start";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->handles_ = std::make_unique<detail::FontHandles>();
    auto& h = *font->handles_;
    if (FT_New_Face(lib, path.c_str(), faceIndex, &h.face) != 0) {
        h.face = nullptr;
        if (error) *error = "cannot open font " + path + " face " + std::to_string(faceIndex);
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        if (error) *error = "cannot read font " + path;
        return nullptr;
    }
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(faceIndex));
    // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face,
    // so dropping our own references leaves h.font as the owner.
    hb_blob_destroy(blob);
    h.font = hb_font_create(face);
    hb_face_destroy(face);
    const int upem = static_cast<int>(hb_face_get_upem(hb_font_get_face(h.font)));
    // Makes shaping results come out in font units. With 2048 units per em, an advance of 1024 is
    // 8 pixels at size 16.
    hb_font_set_scale(h.font, upem, upem);

    font->path_ = path;
    font->faceIndex_ = faceIndex;
    font->family_ = h.face->family_name ? h.face->family_name : "";
    std::string styleName = h.face->style_name ? h.face->style_name : "";
    for (char& c : styleName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The name is searched as well as the flag, so a style such as "SemiBold" counts as bold too.
    font->style_ =
        (h.face->style_flags & FT_STYLE_FLAG_BOLD) || styleName.find("bold") != std::string::npos
            ? FontStyle::Bold
            : FontStyle::Normal;
    font->unitsPerEm_ = static_cast<float>(upem);
    hb_font_extents_t ext;
    // If the font gives no horizontal extents, the defaults from the class stay in place.
    if (hb_font_get_h_extents(h.font, &ext)) {
        font->ascender_ = static_cast<float>(ext.ascender);
        font->descender_ = static_cast<float>(ext.descender);
        font->lineGap_ = static_cast<float>(ext.line_gap);
    }
    return font;
}

// Defined here because FontHandles is an incomplete type in the header.
Font::~Font() = default;

bool Font::HasGlyph(char32_t cp) const {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the font's "missing glyph" shape, so it does not count as having the character.
    return hb_font_get_nominal_glyph(handles_->font, cp, &glyph) && glyph != 0;
}
