#include "platform/gfx/FontLibrary.h"

#include <algorithm>
#include <filesystem>

#include "platform/gfx/GraphicsLog.h"

namespace {

const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
};

std::vector<std::string> CjkOrder(const std::string& language) {
    const std::string lang = language.substr(0, 2);
    std::vector<std::string> order = {"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC",
                                      "Noto Sans CJK TC"};
    std::string first;
    if (lang == "ko") first = "Noto Sans CJK KR";
    if (lang == "zh")
        first =
            language.find("TW") != std::string::npos || language.find("Hant") != std::string::npos
                ? "Noto Sans CJK TC"
                : "Noto Sans CJK SC";
    if (!first.empty()) {
        order.erase(std::find(order.begin(), order.end(), first));
        order.insert(order.begin(), first);
    }
    return order;
}

}  // namespace

FontLibrary& FontLibrary::Default() {
    static FontLibrary library = [] {
        FontLibrary lib;
        for (const char* path : kSystemFonts) {
            std::string error;
            if (!std::filesystem::exists(path)) {
                GraphicsLog::Write(std::string("font missing: ") + path +
                                   " (install fonts-noto-core and fonts-noto-cjk)");
                continue;
            }
            if (lib.AddFontFile(path, &error) == 0) GraphicsLog::Write(error);
        }
        return lib;
    }();
    return library;
}

int FontLibrary::AddFontFile(const std::string& path, std::string* error) {
    const int faces = Font::FaceCount(path);
    if (faces <= 0) {
        if (error) *error = "not a font file: " + path;
        return 0;
    }
    int added = 0;
    for (int i = 0; i < faces; ++i) {
        auto font = Font::Load(path, i, error);
        if (!font) continue;
        fonts_.push_back(std::move(font));
        ++added;
    }
    return added;
}

const Font* FontLibrary::Find(std::string_view family, FontStyle style) const {
    const Font* regular = nullptr;
    for (const auto& f : fonts_) {
        if (f->family() != family) continue;
        if (f->style() == style) return f.get();
        if (!regular && f->style() == FontStyle::Normal) regular = f.get();
    }
    return regular;
}

std::vector<const Font*> FontLibrary::FallbackChain(const TextStyle& style) const {
    std::vector<const Font*> chain;
    auto add = [&](std::string_view family) {
        if (const Font* f = Find(family, style.fontStyle))
            if (std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    };
    add(style.fontFamily);
    add("Noto Sans");
    for (const auto& family : CjkOrder(style.language)) add(family);
    if (chain.empty() && !fonts_.empty()) chain.push_back(fonts_.front().get());
    return chain;
}

std::vector<std::string> FontLibrary::families() const {
    std::vector<std::string> out;
    for (const auto& f : fonts_)
        if (std::find(out.begin(), out.end(), f->family()) == out.end()) out.push_back(f->family());
    return out;
}
