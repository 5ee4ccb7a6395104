/*
 * Turns UTF-8 text into positioned glyph quads. Shape decodes the text, picks a font per
 * character, shapes runs of one font with HarfBuzz and wraps the glyphs into lines at the breaks
 * ICU allows. Measure reads only the size from that result, while BuildLayout also aligns the
 * lines in a rectangle and fetches each glyph from the atlas. Layout puts a cache in front of
 * BuildLayout, keyed by the text and style values it lists and the rectangle.
 */
#include "platform/gfx/TextEngine.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/gfx/FontHandles.h"

namespace {

// Malformed input shows as replacement characters, never crashes.
std::vector<char32_t> DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    // A character takes at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t length = static_cast<int32_t>(std::min<size_t>(s.size(), INT32_MAX));
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // Moves i on by at least one byte even on malformed input, so the loop ends.
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

bool IsSpace(char32_t c) {
    // These take their font from the character before and are trimmed at line ends. Whether a line
    // may break beside one is decided by LineStarts, and '\n' is handled apart as the paragraph
    // end.
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// One line-break iterator per language, made on first use (making one reads ICU's rules).
icu::BreakIterator* LineBreaker(const std::string& language) {
    static std::unordered_map<std::string, std::unique_ptr<icu::BreakIterator>> breakers;
    auto& slot = breakers[language];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        // Strict rules: no line starts with a small kana or the prolonged sound mark either.
        const std::string id = (language.empty() ? std::string("und") : language) + "@lb=strict";
        slot.reset(icu::BreakIterator::createLineInstance(icu::Locale(id.c_str()), status));
        // A failed slot stays null, so the next call for this language tries again and callers
        // must expect null.
        if (U_FAILURE(status)) slot.reset();
    }
    return slot.get();
}

// allowed[i] is true when a line may start at character begin + i, by the Unicode line
// breaking rules for the language (no line starts with a closing mark such as "。", none ends
// with an opening one).
std::vector<bool> LineStarts(const std::vector<char32_t>& text, size_t begin, size_t end,
                             const std::string& language) {
    // One entry more than there are characters, since ICU also reports the end of the text as a
    // boundary. Without a breaker all entries stay false, and wrapping can then only cut between
    // glyphs.
    std::vector<bool> allowed(end - begin + 1, false);
    icu::BreakIterator* breaker = LineBreaker(language);
    if (!breaker || end == begin) return allowed;
    icu::UnicodeString paragraph = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(text.data() + begin), static_cast<int32_t>(end - begin));
    // Positions come in UTF-16 units; map them back to characters.
    std::vector<size_t> characterAt(static_cast<size_t>(paragraph.length()) + 1, 0);
    // A character outside the basic plane takes two units. For "a", an emoji and "b" the map is 0,
    // 1, 1, 2, 3, so a break at unit 3 is one before character 2.
    size_t character = 0;
    for (int32_t unit = 0; unit < paragraph.length(); ++character) {
        const int32_t next = paragraph.moveIndex32(unit, 1);
        for (int32_t k = unit; k < next; ++k) characterAt[static_cast<size_t>(k)] = character;
        unit = next;
    }
    characterAt[static_cast<size_t>(paragraph.length())] = character;
    // The iterator is shared between calls and keeps a reference to this local string, so each use
    // has to set its own text first.
    breaker->setText(paragraph);
    for (int32_t at = breaker->first(); at != icu::BreakIterator::DONE; at = breaker->next())
        allowed[characterAt[static_cast<size_t>(at)]] = true;
    return allowed;
}

// Marks that must stay with the preceding character's font.
bool IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

}  // namespace

TextEngine& TextEngine::Shared() {
    static TextEngine engine;
    return engine;
}

// Uses the font size unrounded, whereas Shape rounds it to whole pixels, so the two can differ
// slightly for fractional sizes.
float TextEngine::LineHeight(const TextStyle& style) {
    auto chain = fonts_.LatinChain(style);
    if (chain.empty()) return style.fontSize * 1.2f;
    const Font* f = chain.front();
    return (f->ascender() - f->descender() + f->lineGap()) * style.fontSize / f->unitsPerEm();
}

TextEngine::Shaped TextEngine::Shape(std::string_view utf8, const TextStyle& style,
                                     float maxWidth) {
    Shaped out;
    // The CJK faces join the chain only when a character needs them.
    auto chain = fonts_.LatinChain(style);
    bool withCjk = false;
    // Whole pixels, at least 1, by the same rule as pixelSize in BuildLayout, so the advances fit
    // the glyph images drawn.
    const float size = std::max(1.0f, std::round(style.fontSize));
    if (chain.empty()) return out;
    const Font* primary = chain.front();
    out.lineHeight = (primary->ascender() - primary->descender() + primary->lineGap()) * size /
                     primary->unitsPerEm();
    out.ascender = primary->ascender() * size / primary->unitsPerEm();

    const std::vector<char32_t> text = DecodeUtf8(utf8);
    const bool wrap = style.wordWrap && std::isfinite(maxWidth);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_language_t language = style.language.empty()
                                 ? HB_LANGUAGE_INVALID
                                 : hb_language_from_string(style.language.c_str(), -1);

    size_t paraStart = 0;
    // With <= a trailing newline still gives a last, empty line: "a\n" has size 2, so a second
    // paragraph starts at 2 and adds a line without glyphs.
    while (paraStart <= text.size()) {
        size_t paraEnd = paraStart;
        while (paraEnd < text.size() && text[paraEnd] != '\n') ++paraEnd;
        const size_t firstGlyph = out.glyphs.size();

        // Font per character, then runs of one font.
        std::vector<const Font*> fontOf(paraEnd - paraStart, primary);
        for (size_t i = paraStart; i < paraEnd; ++i) {
            const char32_t c = text[i];
            const Font* pick = nullptr;
            // Following the previous character keeps a space or accent from splitting a run, which
            // would break shaping across it. At the paragraph start there is nothing to follow, so
            // the chain is searched.
            if ((IsSpace(c) || IsCombining(c)) && i > paraStart) {
                pick = fontOf[i - 1 - paraStart];
            } else {
                auto search = [&] {
                    for (const Font* f : chain)
                        if (f->HasGlyph(c)) return f;
                    return static_cast<const Font*>(nullptr);
                };
                pick = search();
                // The longer chain is fetched at most once per call and stays for the characters
                // after. Spaces and ASCII don't trigger it; without a glyph they fall to the
                // primary font.
                if (!pick && !withCjk && !IsSpace(c) && c >= 0x80) {
                    chain = fonts_.FallbackChain(style);
                    withCjk = true;
                    pick = search();
                }
            }
            fontOf[i - paraStart] = pick ? pick : primary;
        }
        for (size_t runStart = paraStart; runStart < paraEnd;) {
            size_t runEnd = runStart + 1;
            const Font* font = fontOf[runStart - paraStart];
            while (runEnd < paraEnd && fontOf[runEnd - paraStart] == font) ++runEnd;

            hb_buffer_clear_contents(buffer);
            // HarfBuzz gets the whole text as context but shapes only this run. Cluster values are
            // therefore indices into text, not into the run.
            hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                                static_cast<int>(text.size()), static_cast<unsigned>(runStart),
                                static_cast<int>(runEnd - runStart));
            hb_buffer_guess_segment_properties(buffer);
            // Set after the guess, so that the style's language replaces the guessed one.
            if (language != HB_LANGUAGE_INVALID) hb_buffer_set_language(buffer, language);
            hb_shape(font->handles().font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            const float scale = size / font->unitsPerEm();
            for (unsigned g = 0; g < count; ++g) {
                ShapedGlyph sg;
                sg.font = font;
                sg.glyph = info[g].codepoint;
                sg.cluster = std::min<size_t>(info[g].cluster, text.size() - 1);
                sg.codepoint = text[sg.cluster];
                // Spacing follows every glyph, so it counts in the line widths too.
                sg.advance = pos[g].x_advance * scale + style.characterSpacing;
                sg.xOffset = pos[g].x_offset * scale;
                sg.yOffset = pos[g].y_offset * scale;
                out.glyphs.push_back(sg);
            }
            runStart = runEnd;
        }

        // Greedy wrapping over the paragraph's glyphs, at the break opportunities ICU finds.
        const std::vector<bool> lineStarts =
            wrap ? LineStarts(text, paraStart, paraEnd, style.language) : std::vector<bool>();
        Line line{firstGlyph, firstGlyph, 0};
        // SIZE_MAX means the current line has no break opportunity yet.
        size_t lastBreak = SIZE_MAX;  // glyph index a new line may start at
        float widthAtBreak = 0;
        for (size_t g = firstGlyph; g < out.glyphs.size(); ++g) {
            const ShapedGlyph& sg = out.glyphs[g];
            const bool space = IsSpace(sg.codepoint);
            // Glyphs of one cluster belong together, so a line can start only where the cluster
            // changes.
            if (wrap && g > line.begin && sg.cluster != out.glyphs[g - 1].cluster &&
                lineStarts[sg.cluster - paraStart]) {
                lastBreak = g;
                widthAtBreak = line.width;
            }
            // Spaces may run past the edge without wrapping. The test on line.begin leaves at
            // least one glyph on each line, even if it is wider than maxWidth.
            if (wrap && !space && line.width + sg.advance > maxWidth && g > line.begin) {
                // Take "aa bb" with advances of 10 and maxWidth 45. The second b would make 50, so
                // the cut goes back to the first b, where the width was 30; dropping the space
                // leaves 20. With no break on the line, the cut is at g itself.
                size_t cut = lastBreak != SIZE_MAX && lastBreak > line.begin ? lastBreak : g;
                float cutWidth = cut == g ? line.width : widthAtBreak;
                Line done{line.begin, cut, cutWidth};
                // Spaces at the end of a wrapped line take no room.
                while (done.end > done.begin && IsSpace(out.glyphs[done.end - 1].codepoint))
                    done.width -= out.glyphs[--done.end].advance;
                out.lines.push_back(done);
                size_t next = cut;
                while (next < out.glyphs.size() && next < g && IsSpace(out.glyphs[next].codepoint))
                    ++next;
                line = {next, next, 0};
                // The glyphs between the cut and g move to the new line and were already passed by
                // the loop, so their width is added here: 10 in the example, for the first b.
                for (size_t k = next; k < g; ++k) line.width += out.glyphs[k].advance;
                lastBreak = SIZE_MAX;
            }
            line.width += sg.advance;
            line.end = g + 1;
        }
        while (line.end > line.begin && IsSpace(out.glyphs[line.end - 1].codepoint))
            line.width -= out.glyphs[--line.end].advance;
        // Added even when the paragraph is empty, so blank lines keep their height.
        out.lines.push_back(line);
        paraStart = paraEnd + 1;
    }
    hb_buffer_destroy(buffer);
    for (const Line& l : out.lines) out.width = std::max(out.width, l.width);
    return out;
}

glm::vec2 TextEngine::Measure(std::string_view utf8, const TextStyle& style, float maxWidth) {
    if (utf8.empty()) return {0, 0};
    Shaped s = Shape(utf8, style, maxWidth);
    if (s.lines.empty()) return {0, 0};
    // Line spacing scales only the steps between lines: three lines of height 20 at spacing 1.5
    // give 20 + 2 * 30 = 80.
    const float height = s.lineHeight + (s.lines.size() - 1) * s.lineHeight * style.lineSpacing;
    return {s.width, height};
}

TextLayout TextEngine::Layout(std::string_view utf8, const TextStyle& style, glm::vec2 rectSize) {
    constexpr size_t kMaxCached = 512;
    // Every input that changes the layout must go into the key, or a stale layout would be
    // returned. The zero bytes keep neighbouring strings apart, so "ab" + "c" and "a" + "bc"
    // differ.
    std::string key(utf8);
    key.push_back('\0');
    key += style.fontFamily;
    key.push_back('\0');
    key += style.language;
    key.push_back('\0');
    const float numbers[] = {style.fontSize, style.lineSpacing, style.characterSpacing, rectSize.x,
                             rectSize.y};
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.push_back(static_cast<char>(style.fontStyle));
    key.push_back(static_cast<char>(style.alignment));
    key.push_back(style.wordWrap ? 1 : 0);
    if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    // The whole cache is dropped when full. Callers hold copies, so their layouts survive this.
    if (layouts_.size() >= kMaxCached) layouts_.clear();
    return layouts_.emplace(std::move(key), BuildLayout(utf8, style, rectSize)).first->second;
}

TextLayout TextEngine::BuildLayout(std::string_view utf8, const TextStyle& style,
                                   glm::vec2 rectSize) {
    TextLayout layout;
    if (utf8.empty()) return layout;
    Shaped s = Shape(utf8, style, rectSize.x);
    if (s.lines.empty()) return layout;
    const int pixelSize = std::max(1, static_cast<int>(std::round(style.fontSize)));
    const float step = s.lineHeight * style.lineSpacing;
    const float height = s.lineHeight + (s.lines.size() - 1) * step;
    layout.size = {s.width, height};
    layout.lineCount = static_cast<int>(s.lines.size());

    // The alignment value counts row by row, three to a row: 5 gives column 2 and row 1, right and
    // middle.
    const int anchor = static_cast<int>(style.alignment);
    const int column = anchor % 3,
              row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // y grows upwards, so top is the upper edge of the text. In a rectangle 100 high, text 40 high
    // starts at 100, 70 or 40 for the three rows.
    float top = rectSize.y;
    if (row == 1) top = (rectSize.y + height) * 0.5f;
    if (row == 2) top = height;

    for (size_t li = 0; li < s.lines.size(); ++li) {
        const Line& line = s.lines[li];
        float pen = 0;
        if (column == 1) pen = (rectSize.x - line.width) * 0.5f;
        if (column == 2) pen = rectSize.x - line.width;
        // Whole-pixel line starts and baselines keep the glyph images on the pixel grid.
        pen = std::round(pen);
        const float baseline = std::round(top - s.ascender - li * step);
        for (size_t g = line.begin; g < line.end; ++g) {
            const ShapedGlyph& sg = s.glyphs[g];
            const AtlasGlyph& ag = atlas_.Get(*sg.font, sg.glyph, pixelSize);
            // A glyph without an atlas page gets no quad, but the pen still moves on by its
            // advance.
            if (ag.page >= 0) {
                GlyphQuad q;
                q.page = ag.page;
                q.uv = ag.uv;
                // The rectangle starts at its lower left corner: ag.top is measured up from the
                // baseline, and subtracting the height leads to the bottom edge.
                q.rect = {std::round(pen + sg.xOffset) + ag.left,
                          std::round(baseline + sg.yOffset) + ag.top - ag.height,
                          static_cast<float>(ag.width), static_cast<float>(ag.height)};
                layout.glyphs.push_back(q);
            }
            pen += sg.advance;
        }
    }
    return layout;
}
