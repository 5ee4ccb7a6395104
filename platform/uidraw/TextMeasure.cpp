/*
 * Measures text through a TextEngine and remembers the answers. Measure settles the language from
 * the characters, builds a key from the text and style, and asks the engine only for a new key.
 * The key does not include the engine, so answers from one are given for another until ClearCache
 * runs.
 */
#include "platform/uidraw/TextMeasure.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <unordered_map>

#include "platform/gfx/TextEngine.h"

namespace TextMeasure {
namespace {

bool IsHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0x3130 && c <= 0x318F);
}

bool IsKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
}

struct Cache {
    std::unordered_map<std::string, glm::vec2> answers;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

// Zero bytes separate the strings, so neighbouring fields cannot run together. Numbers go in as
// raw bytes, so even a tiny change of width makes a new entry.
std::string KeyFor(std::string_view utf8, const TextStyle& s, float maxWidth) {
    std::string key(utf8);
    key.push_back('\0');
    key += s.fontFamily;
    key.push_back('\0');
    key += s.language;
    key.push_back('\0');
    const float numbers[] = {s.fontSize, s.lineSpacing, s.characterSpacing, maxWidth};
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.push_back(static_cast<char>(s.fontStyle));
    key.push_back(s.wordWrap ? 1 : 0);
    return key;
}

}  // namespace

std::string LanguageFor(std::string_view utf8, const std::string& styleLanguage) {
    bool kana = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t length = static_cast<int32_t>(std::min<size_t>(utf8.size(), INT32_MAX));
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        // Hangul decides at once, while kana is only noted because Hangul may still follow. Text
        // with neither keeps the style's language.
        if (IsHangul(c)) return "ko";
        kana = kana || IsKana(c);
    }
    return kana ? "ja" : styleLanguage;
}

glm::vec2 Measure(TextEngine& engine, std::string_view utf8, const TextStyle& style,
                  float maxWidth) {
    constexpr size_t kMaxRemembered = 1024;
    TextStyle s = style;
    s.language = LanguageFor(utf8, style.language);
    auto& answers = TheCache().answers;
    std::string key = KeyFor(utf8, s, maxWidth);
    if (auto it = answers.find(key); it != answers.end()) return it->second;
    // The whole cache is emptied when a new key arrives with 1024 answers stored.
    if (answers.size() >= kMaxRemembered) answers.clear();
    const glm::vec2 size = engine.Measure(utf8, s, maxWidth);
    answers.emplace(std::move(key), size);
    return size;
}

void ClearCache() {
    TheCache().answers.clear();
}

}  // namespace TextMeasure
