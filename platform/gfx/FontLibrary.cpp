/*
 * Keeps a list of known font faces and turns a text style into an ordered chain of opened fonts.
 * Entries come from fontconfig, which supplies just a path and face index, or from AddFontFile,
 * which opens the faces at once. Lookups run from Chain through Find to Open, which loads a face
 * the first time it is wanted and remembers a failure. The returned Font pointers belong to the
 * library and stay valid as the list grows, because each Font sits behind its own unique_ptr.
 */
#include "platform/gfx/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/gfx/FontHandles.h"
#include "platform/gfx/GraphicsLog.h"

namespace {

constexpr std::string_view kLatinFamily = "Noto Sans";

// Puts the family that suits the language first and keeps the others as fallbacks: "ko-KR" starts
// with KR, "zh-TW" and "zh-Hant" with TC, other "zh" tags with SC. Any other language keeps the
// listed order, JP first. The match is case-sensitive.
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
        // Erasing before inserting moves the name instead of repeating it. The name must be one of
        // the four above, since erasing at end() is undefined.
        order.erase(std::find(order.begin(), order.end(), first));
        order.insert(order.begin(), first);
    }
    return order;
}

struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcObjectSetDeleter {
    void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};
struct FcFontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// The upright regular and bold faces fontconfig lists under this family name (outline fonts
// only), each once.
int AddFamilyFromFontconfig(FontLibrary& lib, const std::string& family) {
    std::unique_ptr<FcPattern, FcPatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    // FcFontList returns just the properties named here, so anything read in the loop below has to
    // be in this list.
    std::unique_ptr<FcObjectSet, FcObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_FILE, FC_INDEX, FC_VARIABLE, nullptr));
    std::unique_ptr<FcFontSet, FcFontSetDeleter> found(
        FcFontList(nullptr, pattern.get(), objects.get()));
    if (!found) return 0;
    struct Pick {
        std::string path;
        int index = 0;
    };
    Pick regular, bold;
    for (int i = 0; i < found->nfont; ++i) {
        FcPattern* font = found->fonts[i];
        FcChar8* file = nullptr;
        // These values stand when a pattern lacks the property, so a face without a weight or
        // slant counts as regular and upright.
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcBool variable = FcFalse;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetBool(font, FC_VARIABLE, 0, &variable);
        if (slant != FC_SLANT_ROMAN) continue;
        if (variable) continue;  // named instances of a variable font carry no weight of their own
        // Fontconfig keeps a named-instance number in the upper 16 bits of the index; the mask
        // leaves the face number, so 0x10002 becomes 2. The path is copied because file points
        // into the pattern, which is freed with found.
        Pick pick{reinterpret_cast<const char*>(file), index & 0xFFFF};
        // Only the exact regular and bold weights are taken, so medium or black faces are passed
        // over, and the first match of each wins.
        if (weight == FC_WEIGHT_REGULAR && regular.path.empty()) regular = pick;
        if (weight == FC_WEIGHT_BOLD && bold.path.empty()) bold = pick;
    }
    int added = 0;
    if (!regular.path.empty()) {
        lib.AddFace(family, FontStyle::Normal, regular.path, regular.index);
        ++added;
    }
    if (!bold.path.empty()) {
        lib.AddFace(family, FontStyle::Bold, bold.path, bold.index);
        ++added;
    }
    return added;
}

}  // namespace

std::vector<std::string> FontLibrary::NotoFamilies() {
    std::vector<std::string> families{std::string(kLatinFamily)};
    for (auto& cjk : CjkOrder("")) families.push_back(cjk);
    return families;
}

// Returns a library even when fontconfig does not start; it is then empty, not null.
std::unique_ptr<FontLibrary> FontLibrary::FromFontconfig() {
    auto lib = std::make_unique<FontLibrary>();
    if (!FcInit()) {
        GraphicsLog::Write("fontconfig did not start: no fonts");
        return lib;
    }
    for (const std::string& family : NotoFamilies()) {
        if (AddFamilyFromFontconfig(*lib, family) == 0)
            GraphicsLog::Write("font family missing: " + family +
                               " (install fonts-noto-core and fonts-noto-cjk)");
    }
    return lib;
}

// Built on the first call and kept until exit. Local statics are destroyed in reverse order of
// completion, which is why the order below matters.
FontLibrary& FontLibrary::Default() {
    // FreeType first, so it is torn down after the faces opened later.
    static std::unique_ptr<FontLibrary> library = (detail::FreeTypeLibrary(), FromFontconfig());
    return *library;
}

// A face that fails to load is skipped, so a file of four faces with one bad one returns 3 and
// still leaves that face's message in error. Judge success by the count.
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
        // Braced initialisers are evaluated left to right, so family and style are read before
        // font is moved from.
        Face face{font->family(), font->style(), path, i, std::move(font), false};
        faces_.push_back(std::move(face));
        ++added;
    }
    return added;
}

// Find matches on the family and style given here, not on what the file itself says, and a bad
// path shows up only when the face is first opened.
void FontLibrary::AddFace(std::string family, FontStyle style, std::string path, int faceIndex) {
    faces_.push_back(Face{std::move(family), style, std::move(path), faceIndex, nullptr, false});
}

const Font* FontLibrary::Open(const Face& face) const {
    // The failed flag means a broken file is tried and logged once, not on every lookup. Both
    // fields are mutable so that const lookups can fill them in.
    if (!face.font && !face.failed) {
        std::string error;
        face.font = Font::Load(face.path, face.faceIndex, &error);
        if (!face.font) {
            face.failed = true;
            GraphicsLog::Write(error);
        }
    }
    return face.font.get();
}

const Font* FontLibrary::Find(std::string_view family, FontStyle style) const {
    const Face* regular = nullptr;
    for (const auto& f : faces_) {
        if (f.family != family) continue;
        if (f.style == style) {
            // If this face does not open, the search goes on to later entries of the same family
            // and style before settling for the regular face.
            if (const Font* font = Open(f)) return font;
        }
        // The first regular face is noted but not opened yet; it is needed only when no face of
        // the wanted style can be used.
        if (!regular && f.style == FontStyle::Normal) regular = &f;
    }
    return regular ? Open(*regular) : nullptr;
}

std::vector<const Font*> FontLibrary::Chain(const TextStyle& style, bool withCjk) const {
    std::vector<const Font*> chain;
    // Skips families that are not found and fonts already in the chain, so asking for "Noto Sans"
    // itself lists it once.
    auto add = [&](std::string_view family) {
        if (const Font* f = Find(family, style.fontStyle))
            if (std::find(chain.begin(), chain.end(), f) == chain.end()) chain.push_back(f);
    };
    add(style.fontFamily);
    add(kLatinFamily);
    if (withCjk)
        for (const auto& family : CjkOrder(style.language)) add(family);
    // As a last resort, the first registered face that opens is used, whatever its family. The
    // chain is empty only if none does.
    if (chain.empty())
        for (const auto& f : faces_)
            if (const Font* font = Open(f)) {
                chain.push_back(font);
                break;
            }
    return chain;
}

std::vector<const Font*> FontLibrary::FallbackChain(const TextStyle& style) const {
    return Chain(style, true);
}

std::vector<const Font*> FontLibrary::LatinChain(const TextStyle& style) const {
    return Chain(style, false);
}

int FontLibrary::loadedCount() const {
    return static_cast<int>(std::count_if(faces_.begin(), faces_.end(),
                                          [](const Face& f) { return f.font != nullptr; }));
}

std::vector<std::string> FontLibrary::families() const {
    std::vector<std::string> out;
    for (const auto& f : faces_)
        if (std::find(out.begin(), out.end(), f.family) == out.end()) out.push_back(f.family);
    return out;
}
