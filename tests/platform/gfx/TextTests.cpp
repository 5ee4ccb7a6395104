// Setting text: font lookup and fallback, measuring, wrapping and alignment. Needs the Noto
// fonts (fonts-noto-core, fonts-noto-cjk), but no graphics device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/gfx/TextEngine.h"

namespace {

// Sets the size alone and leaves every other field at the TextStyle default, so tests built on it
// also exercise the default family, wrapping and alignment.
TextStyle Style(float size = 20) {
    TextStyle s;
    s.fontSize = size;
    return s;
}

TEST(Fonts, FamiliesResolveAndFallBackFromLatinToCjk) {
    FontLibrary& fonts = FontLibrary::Default();
    ASSERT_NE(fonts.Find("Noto Sans"), nullptr) << "fonts-noto-core installed?";
    ASSERT_NE(fonts.Find("Noto Sans CJK KR"), nullptr) << "fonts-noto-cjk installed?";
    EXPECT_EQ(fonts.Find("Noto Sans", FontStyle::Bold)->style(), FontStyle::Bold);
    EXPECT_EQ(fonts.Find("No Such Family"), nullptr);

    TextStyle s = Style();
    s.fontFamily = "No Such Family";
    // The chain is the order in which faces are tried for a glyph. An unknown family adds no entry
    // of its own, so Latin stays first and a CJK face comes next.
    auto chain = fonts.FallbackChain(s);
    ASSERT_GE(chain.size(), 2u);
    EXPECT_EQ(chain[0]->family(), "Noto Sans") << "an unknown family starts at Latin";
    s.language = "ko";
    chain = fonts.FallbackChain(s);
    // The language picks which CJK face comes second. Korean, Japanese and Chinese share Han code
    // points but draw many of them differently, so a wrong language gives readable text in the
    // wrong regional shapes.
    EXPECT_EQ(chain[1]->family(), "Noto Sans CJK KR");
    s.language = "ja";
    EXPECT_EQ(fonts.FallbackChain(s)[1]->family(), "Noto Sans CJK JP");
    // The chain variable still holds the Korean result, because the Japanese chain above was a
    // temporary. The pair shows why fallback is needed: the first face lacks the syllable and the
    // second has it.
    EXPECT_FALSE(chain[0]->HasGlyph(U'한'));
    EXPECT_TRUE(chain[1]->HasGlyph(U'한'));
}

TEST(TextMeasure, LatinKoreanAndJapaneseHaveSize) {
    TextEngine& text = TextEngine::Shared();
    for (const char* s : {"Continue", "계속하기", "続ける", "Mixed 한국어 and 日本語"}) {
        glm::vec2 size = text.Measure(s, Style());
        EXPECT_GT(size.x, 20) << s;
        EXPECT_GT(size.y, 15) << s;
        EXPECT_LT(size.y, 40) << s << " is one line";
    }
    // Empty text has no height either, so a layout that stacks labels gets no blank line from it.
    EXPECT_EQ(text.Measure("", Style()), glm::vec2(0));
    // Each Hangul syllable is about one em wide.
    glm::vec2 four = text.Measure("한국어요", Style(20));
    // Four syllables at size 20 come to about 80. The slack of 8 allows each advance to differ
    // from a full em by two units.
    EXPECT_NEAR(four.x, 80, 8);
    // Doubling the size should about double the width; 1.8 leaves room for advances that don't
    // scale exactly.
    EXPECT_GT(text.Measure("Continue", Style(40)).x, 1.8f * text.Measure("Continue", Style(20)).x);
}

TEST(TextMeasure, WrapsAtSpacesAndBetweenCjkCharacters) {
    TextEngine& text = TextEngine::Shared();
    // The height of one line is the unit here: a block's height divided by it gives the number of
    // lines.
    const float line = text.Measure("A", Style()).y;
    // The Hangul case has 14 syllables of about 20 units each. A width of 60 holds three, so 14 /
    // 3 rounds up to 5 lines although there is no space to break at. A width of 1e6 stands for no
    // limit, which leaves the explicit newline as the sole cause of a second line.
    struct Case {
        const char* text;
        float maxWidth;
        int lines;
    } cases[] = {
        {"one two three four five six", 1e6f, 1},
        {"one two three four five six", 80, 4},
        {"가나다라마바사아자차카타파하", 60, 5},
        {"explicit\nbreak", 1e6f, 2},
    };
    for (const auto& c : cases) {
        glm::vec2 size = text.Measure(c.text, Style(), c.maxWidth);
        // The wide tolerance is there because a line set in a CJK face need not be as tall as the
        // Latin line used as the unit.
        EXPECT_NEAR(size.y / line, c.lines, 0.6f) << c.text;
        if (c.maxWidth < 1e5f) {
            EXPECT_LE(size.x, c.maxWidth + 0.5f) << c.text;
        }
    }
    // A word wider than the line breaks between letters.
    const float wordWidth = text.Measure("Unbreakablewordthatislong", Style()).x;
    glm::vec2 broken = text.Measure("Unbreakablewordthatislong", Style(), 50);
    EXPECT_LE(broken.x, 50);
    // The rounded-up quotient is the least number of lines that can hold the word: one 230 wide
    // needs at least 5 lines of 50. More are allowed, since a letter that doesn't fit leaves a gap
    // at the line end.
    EXPECT_GE(std::round(broken.y / line), std::ceil(wordWidth / 50));

    TextStyle noWrap = Style();
    noWrap.wordWrap = false;
    // This string takes four lines at width 80 above; with wrapping off the same limit must not
    // break it.
    EXPECT_NEAR(text.Measure("one two three four five six", noWrap, 80).y, line, 0.5f);
}

TEST(TextLayout, AlignsInsideTheRectAndSurvivesBadUtf8) {
    TextEngine& text = TextEngine::Shared();
    TextStyle s = Style();
    const glm::vec2 rect(200, 100);
    // Returns the left edge of the leftmost glyph and the top edge of the highest one. The start
    // values lie far outside the rect, so the first glyph replaces both. Each call overwrites the
    // alignment in the shared style.
    auto leftmost = [&](TextAnchor a) {
        s.alignment = a;
        TextLayout l = text.Layout("Play", s, rect);
        EXPECT_FALSE(l.glyphs.empty());
        float x = 1e9f, top = -1e9f;
        for (const auto& g : l.glyphs) {
            x = std::min(x, g.rect.x);
            top = std::max(top, g.rect.yMax());
        }
        return glm::vec2(x, top);
    };
    const glm::vec2 upperLeft = leftmost(TextAnchor::UpperLeft);
    const glm::vec2 centre = leftmost(TextAnchor::MiddleCenter);
    const glm::vec2 lowerRight = leftmost(TextAnchor::LowerRight);
    // Layout has y pointing up, so text at the top of the 100 high rect has its top edge just
    // below 100, not near 0.
    EXPECT_LT(upperLeft.x, 5);
    EXPECT_GT(upperLeft.y, 85);
    EXPECT_LE(upperLeft.y, 100);
    // The word is roughly 40 wide, so centring it in 200 puts its left edge near 80, and right
    // alignment puts it near 160.
    EXPECT_GT(centre.x, 70);
    EXPECT_LT(centre.x, 100);
    EXPECT_LT(lowerRight.y, 30);
    EXPECT_GT(lowerRight.x, centre.x + 40);

    // 0xE2 opens a three-byte sequence, but 0x28 is no continuation byte. 0xC3 opens a two-byte
    // sequence that the terminator cuts short, so the decoder must not step over the zero.
    const char bad[] = {
        'O', 'K', static_cast<char>(0xE2), static_cast<char>(0x28), static_cast<char>(0xC3), 0};
    EXPECT_GT(text.Measure(bad, s).x, 0);
}

}  // namespace

namespace {

TEST(TextWrap, JapaneseLinesNeverStartWithClosingMarks) {
    TextEngine& text = TextEngine::Shared();
    TextStyle s = Style(20);
    s.language = "ja";
    const std::string sentences[] = {
        "インターネットに接続されていません。接続を確認して、もう一度お試しください。",
        "トラッキングが途切れました。スマートフォンをゆっくり動かしてください。",
        "ケストラーニの物語はまだまだ続きます。新しいシーンをお楽しみに！「雪の中の合図」を見てね"
        "。",
    };
    for (const std::string& sentence : sentences) {
        // Japanese line-breaking rules keep these marks with the character before them. The long
        // vowel mark is in the list because it too belongs to the preceding character.
        const std::vector<char32_t> closing = {U'。', U'、', U'！', U'」', U'ー'};
        // Stepping by one unit moves the break through many positions, so marks come up right at
        // the edge at some widths.
        for (int width = 100; width <= 360; ++width) {
            TextEngine::Shaped shaped = text.Shape(sentence, s, static_cast<float>(width));
            ASSERT_FALSE(shaped.lines.empty());
            for (size_t li = 1; li < shaped.lines.size(); ++li) {
                const auto& line = shaped.lines[li];
                // An empty line would make the glyph lookup below read a glyph of another line or
                // run past the end.
                ASSERT_LT(line.begin, line.end) << width;
                const char32_t first = shaped.glyphs[line.begin].codepoint;
                EXPECT_EQ(std::count(closing.begin(), closing.end(), first), 0)
                    << "line " << li << " at width " << width << " starts with U+" << std::hex
                    << static_cast<uint32_t>(first) << " in " << sentence;
                // Keeping a mark off the next line must not be bought by letting it stick out past
                // the width.
                EXPECT_LE(line.width, width + 0.5f) << width;
            }
        }
    }
}

TEST(Fonts, FoundThroughFontconfigAndCjkFacesOpenOnlyForCjkText) {
    // A library of its own is needed because the shared one may already have faces opened by other
    // tests, which would spoil the counts below.
    auto fonts = FontLibrary::FromFontconfig();
    ASSERT_FALSE(fonts->empty()) << "fonts-noto-core and fonts-noto-cjk installed?";
    // Finding the fonts lists them without opening any; a face is opened when text first needs it.
    EXPECT_EQ(fonts->loadedCount(), 0);
    TextEngine engine(*fonts);
    EXPECT_GT(engine.Measure("Continue and play", Style()).x, 0);
    EXPECT_EQ(fonts->loadedCount(), 1) << "Latin text opens the Latin face alone";
    EXPECT_GT(engine.Measure("続ける", Style()).x, 20);
    // The exact count is left open, as fallback may open more than one face while looking for the
    // glyphs.
    EXPECT_GT(fonts->loadedCount(), 1);
    const Font* latin = fonts->Find("Noto Sans");
    ASSERT_NE(latin, nullptr);
    EXPECT_TRUE(std::filesystem::exists(latin->path())) << latin->path();
}

}  // namespace
