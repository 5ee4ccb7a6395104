#pragma once
// Fonts by family and style, and the fallback chain used for characters a font lacks:
// the requested family, then Latin ("Noto Sans"), then the CJK faces in the order the text's
// language prefers.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/TextStyle.h"

class FontLibrary {
public:
    FontLibrary() = default;
    // Debian's Noto fonts (fonts-noto-core, fonts-noto-cjk) at their system paths, loaded on
    // first use. Missing files are reported once through GraphicsLog.
    static FontLibrary& Default();

    // Registers every face of a font file; returns how many were added.
    int AddFontFile(const std::string& path, std::string* error = nullptr);

    // Exact family; a missing bold face falls back to the regular one.
    const Font* Find(std::string_view family, FontStyle style = FontStyle::Normal) const;
    std::vector<const Font*> FallbackChain(const TextStyle& style) const;
    std::vector<std::string> families() const;
    bool empty() const { return fonts_.empty(); }

private:
    std::vector<std::unique_ptr<Font>> fonts_;
};
