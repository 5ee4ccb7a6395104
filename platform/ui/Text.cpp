/*
 * Works out how much room a text needs. Measure passes the question to the installed function, or
 * to a character-counting estimate while none is set. The two preferred sizes build a style from
 * the component's own fields and take the same route, so they follow whichever measurer is in
 * place at the time of the call.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace {
// Built on first use, so a static initialiser elsewhere can already install a function.
Text::MeasureFunction& Measurer() {
    static Text::MeasureFunction fn;
    return fn;
}

// Code points, not bytes: continuation bytes do not start a character.
float CharCount(std::string_view s) {
    return static_cast<float>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Every character half a font size wide (a touch more for bold), lines 1.2 sizes apart.
glm::vec2 Estimate(std::string_view text, const TextStyle& style, float maxWidth) {
    if (text.empty()) return glm::vec2(0);
    const float advance = style.fontSize * (style.fontStyle == FontStyle::Bold ? 0.55f : 0.5f) +
                          style.characterSpacing;
    const float lineHeight = style.fontSize * 1.2f * style.lineSpacing;
    float widest = 0;
    int lines = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string_view para = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const float width = CharCount(para) * advance;
        if (style.wordWrap && std::isfinite(maxWidth) && maxWidth > 0 && width > maxWidth) {
            // At least one character goes on a line, so a very narrow width never leads to a
            // division by zero. With an advance of 10, 25 characters in a width of 95 fit 9 to a
            // line, giving 3 lines and a widest of 90.
            const float perLine = std::max(1.0f, std::floor(maxWidth / advance));
            lines += static_cast<int>(std::ceil(CharCount(para) / perLine));
            widest = std::max(widest, perLine * advance);
        } else {
            lines += 1;
            widest = std::max(widest, width);
        }
        if (end == std::string_view::npos) break;
        // After a trailing newline the next paragraph is empty but still counts, so "a\n" is two
        // lines high.
        start = end + 1;
    }
    return {widest, lines * lineHeight};
}
}  // namespace

void Text::SetMeasureFunction(MeasureFunction fn) {
    Measurer() = std::move(fn);
}

glm::vec2 Text::Measure(std::string_view text, const TextStyle& style, float maxWidth) {
    if (Measurer()) return Measurer()(text, style, maxWidth);
    return Estimate(text, style, maxWidth);
}

TextStyle Text::style(float scale) const {
    TextStyle s;
    s.fontFamily = font;
    s.fontSize = static_cast<float>(fontSize) * scale;
    s.fontStyle = fontStyle;
    s.alignment = alignment;
    s.wordWrap = wordWrap;
    s.lineSpacing = lineSpacing;
    return s;
}

float Text::preferredWidth() const {
    TextStyle s = style();
    s.wordWrap = false;
    return Measure(text, s).x;
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    // Without a rect transform nothing limits the width, and only newlines add lines.
    const float width = rt ? rt->rect().width : std::numeric_limits<float>::infinity();
    return Measure(text, style(), width).y;
}
