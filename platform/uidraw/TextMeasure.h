#pragma once
// Label metrics from the text engine, for Text's measure function. Labels ask for their sizes
// several times a frame and rarely change, so answers are remembered.
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/gfx/TextStyle.h"

class TextEngine;

namespace TextMeasure {
// The CJK glyph forms a text wants: "ko" with Hangul in it, "ja" with kana, otherwise the
// style's own choice. Drawing and measuring both use it, so they wrap the same way.
std::string LanguageFor(std::string_view utf8, const std::string& styleLanguage);

glm::vec2 Measure(TextEngine& engine, std::string_view utf8, const TextStyle& style,
                  float maxWidth);
void ClearCache();
}  // namespace TextMeasure
