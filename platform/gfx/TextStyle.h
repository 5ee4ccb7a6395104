#pragma once
// How a run of text is set: font, size, alignment in its rect, wrapping.
#include <string>

enum class FontStyle { Normal = 0, Bold = 1 };

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextStyle {
    std::string fontFamily = "Noto Sans";
    float fontSize = 24.0f;  // pixels
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
    float lineSpacing = 1.0f;       // multiple of the font's line height
    float characterSpacing = 0.0f;  // extra pixels after each character
    // Picks the regional CJK glyph forms: "ja" Japanese, "ko" Korean, "zh" simplified Chinese.
    std::string language;
};
