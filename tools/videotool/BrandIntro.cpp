/*
 * Draws an animated logo clip and gathers the list of clips. BrandIntro paints a whole frame from
 * the time alone: background and specks first, then ring, wing, passing light, name and rule, each
 * over the last. No state carries over between frames, so they can be drawn in any order. The
 * parts are placed relative to kLogo, and their start times are staggered so that the light passes
 * only once ring and wing are at rest.
 */
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/videotool/Clips.h"
#include "tools/videotool/Ease.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Color kDeep = Hex(0x2a1747);
const Color kNight = Hex(0x07060d);
const Color kMagenta = Hex(0xf72585);
const Color kViolet = Hex(0x7b2ff7);
const Color kLight = Hex(0xf5f0ff);
const Vec2 kLogo{180.0f, 268.0f};
constexpr float kRingRadius = 64.0f;

// Stroke letters in a box one unit high (y down): segments, plus the bowl of the P as an arc.
struct Stroke {
    Vec2 a, b;
};
// Measures are in letter heights, so one table serves any text size.
struct Glyph {
    float advance;
    std::vector<Stroke> strokes;
    bool bowl;
};

const std::vector<Glyph>& Wordmark() {
    static const std::vector<Glyph> glyphs = {
        {0.62f, {{{0, 0}, {0, 1}}, {{0, 0}, {0.3f, 0}}, {{0, 0.5f}, {0.3f, 0.5f}}}, true},  // P
        {0.58f,
         {{{0, 0}, {0, 1}}, {{0, 0}, {0.5f, 0}}, {{0, 0.5f}, {0.4f, 0.5f}}, {{0, 1}, {0.5f, 1}}},
         false},                                                      // E
        {0.55f, {{{0, 0}, {0, 1}}, {{0, 1}, {0.48f, 1}}}, false},     // L
        {0.55f, {{{0, 0}, {0, 1}}, {{0, 1}, {0.48f, 1}}}, false},     // L
        {0.2f, {{{0, 0}, {0, 1}}}, false},                            // I
        {0.6f, {{{0, 0}, {0.58f, 1}}, {{0.58f, 0}, {0, 1}}}, false},  // X
    };
    return glyphs;
}

float WordmarkWidth(float height, float spacing) {
    float width = 0.0f;
    for (const Glyph& g : Wordmark()) width += (g.advance + spacing) * height;
    // Takes off the gap after the last letter, which would push the name off centre. At height 30
    // and spacing 0.28 the advances add up to 3.1 and five gaps to 1.4, giving 135 pixels.
    return width - spacing * height;
}

void DrawWordmark(Canvas& canvas, Vec2 centre, float height, float time) {
    const float spacing = 0.28f;
    const float stroke = height * 0.13f;
    // Strokes are centred on their lines, so the start moves in by half a stroke to put the first
    // letter's outer edge at the left end.
    float x = centre.x - WordmarkWidth(height, spacing) * 0.5f + stroke * 0.5f;
    float top = centre.y - height * 0.5f;
    int index = 0;
    for (const Glyph& glyph : Wordmark()) {
        // Letters come in one after another, rising a little.
        float t = ease::OutCubic(ease::Span(time, 0.08f * static_cast<float>(index), 0.45f));
        float rise = (1.0f - t) * 12.0f;
        Vec2 origin{x, top + rise};
        auto at = [&](Vec2 p) { return origin + p * height; };
        // Built from the shifted origin, so the box rises with the letter. A full stroke of margin
        // holds the half stroke outside the lines and its soft edge.
        Box box{origin.x - stroke, origin.y - stroke, origin.x + glyph.advance * height + stroke,
                origin.y + height + stroke};
        canvas.Fill(box, kLight, t, [&](Vec2 p) {
            // The smallest distance merges the strokes into one shape; filling them one by one
            // would show darker joins while the letter is still translucent.
            float d = 1e9f;
            for (const Stroke& s : glyph.strokes) {
                d = std::min(d, SdSegment(p, at(s.a), at(s.b), stroke * 0.5f));
            }
            if (glyph.bowl) {
                // Half a turn from straight up, clockwise on screen. It runs from (0.3, 0) to
                // (0.3, 0.5), exactly where the two horizontal strokes of the P end.
                d = std::min(d, SdArc(p, at({0.3f, 0.25f}), height * 0.25f, -kPi * 0.5f, kPi,
                                      stroke * 0.5f));
            }
            return d;
        });
        x += (glyph.advance + spacing) * height;
        ++index;
    }
}

// The mark: a ring drawn round, with a kite-shaped wing inside.
std::vector<Vec2> Wing(float scale, float spin) {
    // Corners are in ring radii from the logo's centre. The farthest, at 0.62, lies about 40
    // pixels out at full scale, well inside the ring of 64.
    const Vec2 points[] = {{0.0f, -0.62f}, {0.46f, 0.08f}, {0.0f, 0.5f}, {-0.2f, 0.05f}};
    std::vector<Vec2> out;
    float c = std::cos(spin);
    float s = std::sin(spin);
    for (Vec2 p : points) {
        Vec2 r{c * p.x - s * p.y, s * p.x + c * p.y};
        out.push_back(kLogo + r * (kRingRadius * scale));
    }
    return out;
}

void BrandIntro(Canvas& canvas, float t) {
    canvas.RadialGradient(kLogo, 420.0f, kDeep, kNight);

    // Slow drifting specks behind everything.
    uint32_t state = 99;
    // The fixed seed replays the same specks in every frame, so only t moves them. Changing the
    // number or order of the draws would rearrange them all.
    for (int i = 0; i < 26; ++i) {
        state = state * 1664525u + 1013904223u;
        float x = static_cast<float>((state >> 8) % 360);
        state = state * 1664525u + 1013904223u;
        float y = static_cast<float>((state >> 8) % 640);
        // Specks rise at 8 to 24 pixels per unit of t and wrap to the bottom. Adding 640 keeps the
        // remainder positive: y = 10 at t = 2 and speed 8 gives 634, not -6.
        float drift = std::fmod(y - t * (8.0f + static_cast<float>(i % 5) * 4.0f) + 640.0f, 640.0f);
        canvas.Circle({x, drift}, 1.2f + static_cast<float>(i % 3) * 0.5f, kLight,
                      0.25f * ease::Span(t, 0.0f, 0.8f));
    }

    float sweep = ease::InOutCubic(ease::Span(t, 0.1f, 1.1f)) * 2.0f * kPi;
    float glow = 0.3f + 0.12f * std::sin(t * 2.4f);
    // The glow reaches 64 + 5 + 26 = 95 pixels from the centre, so 110 leaves it uncut.
    Box ring{kLogo.x - 110, kLogo.y - 110, kLogo.x + 110, kLogo.y + 110};
    canvas.Glow(ring, kMagenta, glow * ease::Span(t, 0.6f, 0.8f), 26.0f,
                [&](Vec2 p) { return SdArc(p, kLogo, kRingRadius, -kPi * 0.5f, sweep, 5.0f); });
    canvas.Fill(ring, kMagenta, 1.0f,
                [&](Vec2 p) { return SdArc(p, kLogo, kRingRadius, -kPi * 0.5f, sweep, 5.5f); });

    float grow = ease::OutBack(ease::Span(t, 0.7f, 0.7f));
    if (grow > 0.0f) {
        // One value drives size and tilt: at 0.5 the wing is half size and turned by 0.3 radians,
        // at 1 it is full size and untilted.
        auto wing = Wing(grow, (1.0f - grow) * 0.6f);
        canvas.Polygon(wing, Mix(kViolet, kMagenta, 0.35f), 1.0f);
        // Shares the outer wing's spin, so the two stay aligned while turning.
        auto inner = Wing(grow * 0.5f, (1.0f - grow) * 0.6f);
        canvas.Polygon(inner, kLight, 0.9f);
    }

    // A light sweep across the mark once it has settled.
    float shine = ease::Span(t, 1.9f, 0.7f);
    if (shine > 0.0f && shine < 1.0f) {
        float bandX = kLogo.x - 120.0f + 240.0f * shine;
        auto wing = Wing(1.0f, 0.0f);
        // The sine fades the light in and out, so it neither pops up nor vanishes abruptly.
        canvas.Fill(ring, kLight, 0.55f * std::sin(shine * kPi), [&](Vec2 p) {
            // The minimum joins ring and wing into one shape; the maximum below keeps only the
            // part that also lies in the band.
            float logo =
                std::min(SdArc(p, kLogo, kRingRadius, 0.0f, 2.0f * kPi, 5.5f), SdPolygon(p, wing));
            // Slants the band: 40 pixels below the centre its middle sits 20 pixels further left.
            // It is 20 pixels wide, measured horizontally.
            float band = std::abs((p.x - bandX) + (p.y - kLogo.y) * 0.5f) - 10.0f;
            return std::max(logo, band);
        });
    }

    DrawWordmark(canvas, {kLogo.x, kLogo.y + 125.0f}, 30.0f, t - 1.3f);
    // A thin rule under the name.
    float rule = ease::OutCubic(ease::Span(t, 1.9f, 0.6f)) * 70.0f;
    // A line of no length would still draw a round dot, so the rule waits until it has some
    // length.
    if (rule > 1.0f) {
        canvas.Line({kLogo.x - rule, kLogo.y + 162.0f}, {kLogo.x + rule, kLogo.y + 162.0f}, 2.0f,
                    kMagenta, 0.9f);
    }
}

}  // namespace

ClipScript BrandIntroClip() {
    return {"brand_intro.mp4", "the publisher's mark draws in, then its name", 4.0, 24.0,
            BrandIntro};
}

std::vector<ClipScript> AllClips() {
    std::vector<ClipScript> clips{BrandIntroClip()};
    // The brand clip stays first, and the others follow in their own order.
    for (ClipScript& clip : PlacementClips()) clips.push_back(std::move(clip));
    return clips;
}
