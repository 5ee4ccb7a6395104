#pragma once
// Fonts by family and style, and the fallback chain used for characters a font lacks:
// the requested family, then Latin ("Noto Sans"), then the CJK faces in the order the text's
// language prefers. Faces are known by file and opened on first use, so the large CJK
// collections cost nothing until CJK text is set. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/TextStyle.h"

class FontLibrary {
public:
    FontLibrary() = default;
    // The Noto families (fonts-noto-core, fonts-noto-cjk), found through fontconfig. Missing
    // families are reported once through GraphicsLog.
    static FontLibrary& Default();
    // A library of those families, as Default() holds them (none opened yet).
    static std::unique_ptr<FontLibrary> FromFontconfig();

    // Registers every face of a font file, opened at once; returns how many were added.
    int AddFontFile(const std::string& path, std::string* error = nullptr);
    // Registers one face by what is known of it without opening it; it opens on first use.
    void AddFace(std::string family, FontStyle style, std::string path, int faceIndex);

    // Exact family; a missing bold face falls back to the regular one.
    const Font* Find(std::string_view family, FontStyle style = FontStyle::Normal) const;
    // The whole chain, the CJK faces included (which opens them).
    std::vector<const Font*> FallbackChain(const TextStyle& style) const;
    // The chain without the CJK faces: what Latin text needs.
    std::vector<const Font*> LatinChain(const TextStyle& style) const;
    // Faces opened so far.
    int loadedCount() const;
    std::vector<std::string> families() const;
    bool empty() const { return faces_.empty(); }

    // Families fontconfig is asked for by Default().
    static std::vector<std::string> NotoFamilies();

private:
    struct Face {
        std::string family;
        FontStyle style = FontStyle::Normal;
        std::string path;
        int faceIndex = 0;
        mutable std::unique_ptr<Font> font;
        mutable bool failed = false;
    };
    const Font* Open(const Face& face) const;
    std::vector<const Font*> Chain(const TextStyle& style, bool withCjk) const;

    std::vector<Face> faces_;
};
