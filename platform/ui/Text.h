#pragma once
// A text label. Sizes are layout units (the renderer multiplies by the canvas scale).
// Preferred sizes come from a measure function the renderer installs (its text engine); until
// then a monospace estimate stands in, so layout works headless without fonts.
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/gfx/TextStyle.h"
#include "platform/ui/Graphic.h"

class Text final : public Graphic {
public:
    std::string text;
    std::string font = "Noto Sans";
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wordWrap = true;

    // The style to set the text with, at `scale` pixels per layout unit.
    TextStyle style(float scale = 1) const;
    // Width of the text on one line per paragraph, and its height wrapped to the rect's width.
    float preferredWidth() const;
    float preferredHeight() const;

    // (text, style, maxWidth) -> (widest line, total height). None restores the estimate.
    using MeasureFunction =
        std::function<glm::vec2(std::string_view, const TextStyle&, float maxWidth)>;
    static void SetMeasureFunction(MeasureFunction fn);
    static glm::vec2 Measure(std::string_view text, const TextStyle& style,
                             float maxWidth = std::numeric_limits<float>::infinity());

    template <class V>
    void Fields(V& v) {
        GraphicFields(v);
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("fontStyle", fontStyle);
        v("alignment", alignment);
        v("lineSpacing", lineSpacing);
        v("wordWrap", wordWrap);
    }
};
