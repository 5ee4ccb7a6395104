// Labels set with the real fonts: ink inside the label's rect, placed by its alignment, sized
// by the canvas scale, and layout measuring with the same glyph metrics.
#include "platform/gfx/TextEngine.h"
#include "platform/ui/Text.h"
#include "tests/platform/uidraw/UiDrawFixture.h"

namespace {

class UiDrawText : public UiDrawFixture {
protected:
    Text* MakeLabel(const std::string& s, glm::vec2 position, glm::vec2 size, int fontSize,
                    TextAnchor alignment = TextAnchor::MiddleCenter) {
        Text* t = Add<Text>(MakeRect("Label", canvas, position, size));
        t->text = s;
        t->fontSize = fontSize;
        t->alignment = alignment;
        return t;
    }

    // Bounds of the lit pixels in canvas coordinates: x0, y0, x1, y1 (exclusive); zero when none.
    static glm::ivec4 Ink(const Texture2D& px) {
        // The box starts inside out, with minimums at the far edge and maximums at 0, so the first
        // lit pixel sets all four sides. A single one at (10, 20) gives {10, 20, 11, 21}. If none
        // is lit, z is still 0 and the result is the zero box.
        glm::ivec4 box(kScreen, kScreen, 0, 0);
        for (int y = 0; y < kScreen; ++y)
            for (int x = 0; x < kScreen; ++x)
                if (LitPixels(px, x, y, x + 1, y + 1)) {
                    box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x + 1),
                           std::max(box.w, y + 1)};
                }
        return box.z > 0 ? box : glm::ivec4(0);
    }
};

TEST_F(UiDrawText, LabelInkLiesInItsRectInEveryScript) {
    REQUIRE_RENDERER();
    // What is drawn depends on the fonts of the machine, so without any the test is skipped rather
    // than failed.
    if (TextEngine::Shared().fonts().empty()) GTEST_SKIP() << "no fonts installed";
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"Latin", "Hello"},
        {"Korean", "안녕하세요"},
        {"Japanese", "こんにちは"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text* label = MakeLabel(c.text, {8, 40}, {112, 48}, 20);
        label->color = {1, 0.5f, 0, 1};
        Texture2D px = Draw();
        const int inside = LitPixels(px, 8, 40, 120, 88);
        EXPECT_GT(inside, 60) << "glyphs drawn";
        // The whole screen holds no more lit pixels than the label's rect, so no ink spilled over
        // its edges.
        EXPECT_EQ(LitPixels(px, 0, 0, kScreen, kScreen), inside) << "and nowhere else";
        // Glyph edges blend with the black background and come out darker. The pixel with the most
        // red is the one most fully covered, so it is the one to compare with the label's colour.
        glm::ivec4 brightest(0);
        for (int y = 40; y < 88; ++y)
            for (int x = 8; x < 120; ++x)
                if (glm::ivec4 p = At(px, x, y); p.x > brightest.x) brightest = p;
        EXPECT_TRUE(Near(brightest, {255, 128, 0, 255}, 8)) << "in the label's colour";
        DestroyImmediate(label->gameObject());
    }
}

TEST_F(UiDrawText, AlignmentPlacesTheInk) {
    REQUIRE_RENDERER();
    if (TextEngine::Shared().fonts().empty()) GTEST_SKIP() << "no fonts installed";
    struct Case {
        TextAnchor alignment;
        // These index wantX and wantY below.
        int column, row;  // 0 left / bottom, 1 centre, 2 right / top
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 2},
                          {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 0}};
    const Rect r{8, 8, 112, 112};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Text* label = MakeLabel("Tag", r.position(), r.size(), 16, c.alignment);
        const glm::ivec4 ink = Ink(Draw());
        ASSERT_NE(ink, glm::ivec4(0));
        const glm::vec2 centre((ink.x + ink.z) * 0.5f, (ink.y + ink.w) * 0.5f);
        // Where the ink's centre should be for each column, from the ink's own measured width. For
        // ink 30 wide in the rect 8..120 that is 23 on the left, 64 in the middle and 105 on the
        // right.
        const float wantX[] = {r.x + (ink.z - ink.x) * 0.5f, r.center().x,
                               r.xMax() - (ink.z - ink.x) * 0.5f};
        const float wantY[] = {r.y + (ink.w - ink.y) * 0.5f, r.center().y,
                               r.yMax() - (ink.w - ink.y) * 0.5f};
        // Side bearings and the space left for descenders and accents keep ink a few pixels in.
        EXPECT_NEAR(centre.x, wantX[c.column], 4);
        EXPECT_NEAR(centre.y, wantY[c.row], 6);
        DestroyImmediate(label->gameObject());
    }
}

TEST_F(UiDrawText, CanvasScaleSetsTheTextAtItsScreenSize) {
    REQUIRE_RENDERER();
    if (TextEngine::Shared().fonts().empty()) GTEST_SKIP() << "no fonts installed";
    glm::ivec2 size[2];
    for (int i = 0; i < 2; ++i) {
        const float scale = i == 0 ? 1.0f : 2.0f;
        canvas->GetComponent<Canvas>()->scaleFactor = scale;
        // Position and size are divided by the scale, so the label covers the same screen area
        // both times, while the font size stays 18 units. Only the glyphs should grow, to twice
        // their screen size at scale 2.
        Text* label = MakeLabel("Hx", glm::vec2(8) / scale, glm::vec2(112) / scale, 18);
        const glm::ivec4 ink = Ink(Draw());
        size[i] = {ink.z - ink.x, ink.w - ink.y};
        DestroyImmediate(label->gameObject());
    }
    // A blank first label would give a zero size, and the ratios below divide by it.
    ASSERT_GT(size[0].y, 0);
    // Ink is measured in whole pixels, so the ratio can only come near 2.
    EXPECT_NEAR(static_cast<float>(size[1].x) / size[0].x, 2.0f, 0.25f);
    EXPECT_NEAR(static_cast<float>(size[1].y) / size[0].y, 2.0f, 0.25f);
}

TEST_F(UiDrawText, LayoutMeasuresWithTheGlyphMetrics) {
    if (TextEngine::Shared().fonts().empty()) GTEST_SKIP() << "no fonts installed";
    // Measures without drawing a frame, which is why this test does not require the renderer. The
    // label is destroyed once its width is read, so nothing is left on the canvas.
    auto width = [&](const char* s) {
        Text* t = MakeLabel(s, {0, 0}, {100, 50}, 20);
        const float w = t->preferredWidth();
        DestroyImmediate(t->gameObject());
        return w;
    };
    // A monospace guess would give all three the same width.
    const float narrow = width("iiiiii"), wide = width("WWWWWW"), hangul = width("한글한글한글");
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow * 2, wide);
    EXPECT_GT(hangul, wide * 0.9f) << "full-width characters";
    TextStyle style;
    style.fontSize = 20;
    // The label and the text engine must agree at the same font size. The 100-unit rect of the
    // label does not limit its preferred width, since Measure is given no width here.
    EXPECT_FLOAT_EQ(wide, TextEngine::Shared().Measure("WWWWWW", style).x);

    Text* para =
        MakeLabel("one two three four five six seven", {0, 0}, {80, 50}, 20, TextAnchor::UpperLeft);
    const float line = TextEngine::Shared().LineHeight(style);
    // Compared as a minimum, because where the lines break depends on the installed fonts.
    EXPECT_GE(para->preferredHeight(), line * 3) << "wrapped to the rect's width";
}

}  // namespace
