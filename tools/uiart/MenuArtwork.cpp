/*
 * Draws the menu's pictures: scene cards, pill buttons, progress marks, tutorial panels and a
 * camera icon, and returns them as a list of names, sizes and drawing functions. The small helpers
 * at the top wrap a shape and its bounding box into one Painter call, and the scenes stack those
 * calls back to front. A scene is laid out for a fixed canvas, so the list wraps it in Reduced,
 * which paints it on a private Painter and averages the result into the one it was given. Muted
 * slips in between to lay a veil over the finished scene. The other pictures draw straight onto
 * their own Painter.
 */
#include "tools/uiart/MenuArtwork.h"

#include <cstdint>

namespace {

// Scenes take their layout from these constants and not from the Painter, so they need a canvas of
// exactly this size, which Reduced provides.
constexpr int kCardW = 640, kCardH = 820;

// The weights sum to 1, which bounds the skyline to base plus or minus amplitude. The longest wave
// is about 1047 pixels, wider than a card, so phase picks which part of it shows.
float Ridge(float x, float base, float amplitude, float phase) {
    return base + amplitude * (0.55f * std::sin(x * 0.006f + phase) +
                               0.3f * std::sin(x * 0.013f + phase * 2.1f) +
                               0.15f * std::sin(x * 0.029f + phase * 0.7f));
}
// Everything below the ridge is filled down to the bottom edge, so whatever should stand in front
// of a hill has to be drawn after it.
void Hills(Painter& p, float base, float amplitude, float phase, glm::vec4 top, glm::vec4 bottom) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    p.Fill(
        {0, base - amplitude - 2, w, h},
        [=](glm::vec2 q) { return Ridge(q.x, base, amplitude, phase) - q.y; },
        Linear({0, base - amplitude}, {0, h}, {top, bottom}));
}
// Takes four numbers per star from its own generator, so a seed gives the same sky again and one
// scene's stars don't disturb another's. Centres are kept above maxY.
void Stars(Painter& p, uint32_t seed, int count, float maxY, glm::vec4 colour) {
    const float w = static_cast<float>(p.width());
    Lcg rng{seed};
    for (int i = 0; i < count; ++i) {
        const glm::vec2 c(rng.Next() * w, rng.Next() * maxY);
        const float r = 0.8f + rng.Next() * 1.8f;
        const float a = 0.3f + 0.7f * rng.Next();
        p.Fill(
            Around(c, r + 2), [=](glm::vec2 q) { return SdCircle(q, c, r); }, Flat(colour), a);
    }
}
// Washes the whole picture with a radial gradient that is fully transparent by the given radius,
// so it needs no shape or box. The middle stop at 35 percent makes the light fall off quickly near
// the centre.
void Glow(Painter& p, glm::vec2 c, float radius, glm::vec4 colour, float alpha) {
    p.Wash(
        Radial(c, radius, {Alpha(colour, alpha), Alpha(colour, alpha * 0.35f), Alpha(colour, 0)}));
}
// The box is 2 pixels wider than the circle so that its softened edge isn't clipped.
void Circle(Painter& p, glm::vec2 c, float r, const Paint& paint, float alpha = 1) {
    p.Fill(
        Around(c, r + 2), [=](glm::vec2 q) { return SdCircle(q, c, r); }, paint, alpha);
}
void Poly(Painter& p, std::vector<glm::vec2> pts, const Paint& paint, float alpha = 1) {
    // Starts inside out so that the first point sets all four sides; each point then widens the
    // box, with 2 pixels of padding.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto& v : pts)
        b = {std::min(b.x0, v.x - 2), std::min(b.y0, v.y - 2), std::max(b.x1, v.x + 2),
             std::max(b.y1, v.y + 2)};
    p.Fill(
        b, [pts](glm::vec2 q) { return SdPolygon(q, pts); }, paint, alpha);
}
void Line(Painter& p, glm::vec2 a, glm::vec2 b, float half, const Paint& paint, float alpha = 1) {
    const Box box{std::min(a.x, b.x) - half - 2, std::min(a.y, b.y) - half - 2,
                  std::max(a.x, b.x) + half + 2, std::max(a.y, b.y) + half + 2};
    p.Fill(
        box, [=](glm::vec2 q) { return SdSegment(q, a, b, half); }, paint, alpha);
}
// The card's lower part is where the title sits: a soft fade to the card's paper colour.
void Frame(Painter& p) {
    // The fade runs from 590.4 to 820 on a card and ends opaque in the same colour that CardPaper
    // uses, so the picture runs into the paper. Scenes call it last, or their lower shapes would
    // stay visible over it.
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    p.Wash({0, h * 0.72f, w, h},
           Linear({0, h * 0.72f}, {0, h}, {Alpha(Hex(0xf6f1e8), 0), Alpha(Hex(0xf6f1e8), 1)}));
}
// The second picture: the same place at night, hushed behind a veil.
void Veil(Painter& p) {
    // At 72 to 78 percent opacity roughly a quarter of the scene still shows through. It also
    // tints the pale fade that Frame has already laid down.
    p.Wash(Linear({0, 0}, {0, static_cast<float>(p.height())},
                  {Alpha(Hex(0x0c1026), 0.72f), Alpha(Hex(0x1a1438), 0.78f)}));
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const glm::vec2 c(w * 0.5f, h * 0.42f);
    // The ring and dot come after the wash so that the veil doesn't dim them.
    p.Fill(
        Around(c, 70), [=](glm::vec2 q) { return SdRing(q, c, 54, 3); },
        Flat(Alpha(Hex(0xe8e0ff), 0.55f)));
    p.Fill(
        Around(c, 30), [=](glm::vec2 q) { return SdCircle(q, c, 6); },
        Flat(Alpha(Hex(0xe8e0ff), 0.7f)));
}

void SignalInTheSnow(Painter& p) {
    const float w = kCardW, h = kCardH;
    p.Wash(Linear({0, 0}, {0, h * 0.7f}, {Hex(0x0b1838), Hex(0x23427a), Hex(0x7d9cc8)}));
    Stars(p, 11, 90, h * 0.4f, Hex(0xffffff));
    Glow(p, {w * 0.72f, h * 0.16f}, 120, Hex(0xdde8ff), 0.5f);
    Circle(p, {w * 0.72f, h * 0.16f}, 34, Flat(Hex(0xf2f5ff)));
    Hills(p, h * 0.58f, 40, 0.3f, Hex(0xdbe6f5), Hex(0xaebfdb));
    // The radio mast on the far hill with its red light.
    const glm::vec2 base(w * 0.3f, h * 0.55f), top(w * 0.3f, h * 0.26f);
    Line(p, base + glm::vec2(-26, 0), top, 3, Flat(Hex(0x2b3550)));
    Line(p, base + glm::vec2(26, 0), top, 3, Flat(Hex(0x2b3550)));
    // Five rungs at sixths of the height. Both legs meet at the top, so the rungs shrink with
    // them: the legs are 52 apart at the foot and 26 halfway up, at i = 3.
    for (int i = 1; i < 6; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        const glm::vec2 l = glm::mix(base + glm::vec2(-26, 0), top, t),
                        r = glm::mix(base + glm::vec2(26, 0), top, t);
        Line(p, l, r, 1.6f, Flat(Hex(0x2b3550)));
    }
    // The halo goes down before the lamp so that the small disc keeps its full colour.
    Glow(p, top, 60, Hex(0xff3b4a), 0.7f);
    Circle(p, top, 7, Flat(Hex(0xff5a5f)));
    // The near slope follows the mast and far hill to sit in front of them, and the snow comes
    // later still so that flakes fall over both.
    Hills(p, h * 0.68f, 30, 2.2f, Hex(0xf5f8ff), Hex(0xc9d6ea));
    Lcg rng{7};
    for (int i = 0; i < 120; ++i) {
        const glm::vec2 c(rng.Next() * w, rng.Next() * h);
        Circle(p, c, 1.2f + rng.Next() * 2.6f, Flat(Hex(0xffffff)), 0.5f + 0.5f * rng.Next());
    }
    Frame(p);
}

void WanderingPram(Painter& p) {
    const float w = kCardW, h = kCardH;
    p.Wash(Linear({0, 0}, {0, h * 0.7f}, {Hex(0x2a1b4a), Hex(0x8a3f6e), Hex(0xf09a6a)}));
    Glow(p, {w * 0.5f, h * 0.62f}, 360, Hex(0xffb870), 0.45f);
    Hills(p, h * 0.62f, 18, 1.1f, Hex(0x4a2848), Hex(0x2d1832));
    // Rooftops along the lane.
    for (int i = 0; i < 6; ++i) {
        // Houses are 90 wide with gaps of 20, and the last one, from 570 to 660, runs off the
        // card's right edge. Eaves cycle through 0.47, 0.50 and 0.53 of the height, so neighbours
        // differ.
        const float x = 20 + i * 110.0f, roof = h * (0.47f + 0.03f * (i % 3));
        Poly(p,
             {{x, h * 0.64f}, {x, roof}, {x + 45, roof - 40}, {x + 90, roof}, {x + 90, h * 0.64f}},
             Flat(Hex(0x2a1630)));
        Circle(p, {x + 45, roof + 40}, 8, Flat(Hex(0xffd37a)), 0.85f);
    }
    // The lane begins at the line where the house walls end and is opaque, so it also hides the
    // hill fill below that line.
    p.Wash({0, h * 0.64f, w, h}, Linear({0, h * 0.64f}, {0, h}, {Hex(0x3a2238), Hex(0x1e1020)}));
    // The pram: a hood, a basket, two wheels and a handle.
    const glm::vec2 c(w * 0.52f, h * 0.64f);
    Poly(p,
         {c + glm::vec2(-90, -20), c + glm::vec2(90, -20), c + glm::vec2(70, 40),
          c + glm::vec2(-70, 40)},
         Flat(Hex(0xe9e1f2)));
    // Taking the larger of two distances keeps only what lies inside both: the circle and the half
    // plane above c.y - 20. The circle's centre is on that line, so exactly its upper half
    // remains, resting on the basket's top edge.
    p.Fill(
        Around(c + glm::vec2(-40, -20), 80),
        [=](glm::vec2 q) {
            return std::max(SdCircle(q, c + glm::vec2(-40, -20), 70), q.y - (c.y - 20));
        },
        Flat(Hex(0x6b4fa0)));
    Line(p, c + glm::vec2(90, -20), c + glm::vec2(150, -90), 5, Flat(Hex(0xe9e1f2)));
    // Wheel centres are 70 below c with a rim radius of 28, so the rims begin at about 42, just
    // under the basket's bottom at 40.
    for (float dx : {-50.0f, 50.0f}) {
        const glm::vec2 wc = c + glm::vec2(dx, 70);
        p.Fill(
            Around(wc, 36), [=](glm::vec2 q) { return SdRing(q, wc, 28, 5); }, Flat(Hex(0xf5efe0)));
        Circle(p, wc, 5, Flat(Hex(0xf5efe0)));
    }
    // The lamp post.
    Line(p, {w * 0.14f, h * 0.78f}, {w * 0.14f, h * 0.36f}, 5, Flat(Hex(0x1a0e1c)));
    Glow(p, {w * 0.14f, h * 0.35f}, 90, Hex(0xffd070), 0.8f);
    Circle(p, {w * 0.14f, h * 0.35f}, 12, Flat(Hex(0xfff0c0)));
    Frame(p);
}

void TeaByThePond(Painter& p) {
    const float w = kCardW, h = kCardH;
    p.Wash(Linear({0, 0}, {0, h * 0.55f}, {Hex(0x8fd0e0), Hex(0xd9f0d8), Hex(0xfff1c9)}));
    Glow(p, {w * 0.25f, h * 0.14f}, 160, Hex(0xfff6c0), 0.7f);
    Hills(p, h * 0.48f, 26, 0.9f, Hex(0x5d9f62), Hex(0x3f7f4a));
    // The pond.
    const glm::vec2 pc(w * 0.5f, h * 0.63f);
    // Dividing by the two half axes makes the length 1 on the rim, and the factor of 90 turns it
    // back into pixels along the vertical. Sideways it grows more slowly: 30 pixels past the side
    // gives (330 / 300 - 1) * 90 = 9.
    p.Fill(
        {0, h * 0.5f, w, h * 0.78f},
        [=](glm::vec2 q) {
            glm::vec2 d = (q - pc) / glm::vec2(300, 90);
            return (glm::length(d) - 1) * 90;
        },
        Linear({0, h * 0.53f}, {0, h * 0.73f}, {Hex(0x3d8fb0), Hex(0x1f5f86)}));
    // The spread of 230 sideways and 55 up or down keeps the pad centres inside the pond: even the
    // far corner comes to 0.98 of the way to the rim.
    Lcg rng{21};
    for (int i = 0; i < 7; ++i) {
        const glm::vec2 c = pc + glm::vec2((rng.Next() - 0.5f) * 460, (rng.Next() - 0.5f) * 110);
        const float r = 16 + rng.Next() * 14;
        // Doubling the vertical offset flattens the pad to half height. The negated band then cuts
        // out a slot 6 pixels wide, centred 0.4 of the radius to the right; with r = 20 it runs
        // from 5 to 11 right of the centre.
        p.Fill(
            Around(c, r + 3),
            [=](glm::vec2 q) {
                glm::vec2 d = (q - c) / glm::vec2(1, 0.5f);
                return std::max(glm::length(d) - r,
                                -(std::abs(q.x - c.x - r * 0.4f) - 3.0f + (q.y - c.y) * 0.0f));
            },
            Flat(Hex(0x7cc46a)));
    }
    // The teapot on the bank, steam rising.
    const glm::vec2 t(w * 0.7f, h * 0.46f);
    // The horizontal scale of 1.25 gives a body 65 by 52 in half sizes, which the box of 80 holds.
    p.Fill(
        Around(t, 80),
        [=](glm::vec2 q) {
            glm::vec2 d = (q - t) / glm::vec2(1.25f, 1);
            return glm::length(d) - 52;
        },
        Linear(t - glm::vec2(0, 52), t + glm::vec2(0, 52), {Hex(0xfbfbf5), Hex(0xd7d2c4)}));
    // The spout begins at 60, inside the body's half width of 65, so the two join without a gap.
    Line(p, t + glm::vec2(60, 0), t + glm::vec2(100, -30), 8, Flat(Hex(0xe9e5d8)));
    p.Fill(
        Around(t + glm::vec2(-64, 0), 36),
        [=](glm::vec2 q) { return SdRing(q, t + glm::vec2(-64, 0), 22, 6); }, Flat(Hex(0xe9e5d8)));
    Circle(p, t + glm::vec2(0, -56), 10, Flat(Hex(0xc65a4a)));
    // The puffs rise from above the spout's tip at (100, -30), growing from 10 to 18 in radius
    // while their opacity drops from 0.35 to 0.19.
    for (int i = 0; i < 3; ++i)
        Circle(p, t + glm::vec2(100 + i * 8, -48 - i * 26), 10 + i * 4, Flat(Hex(0xffffff)),
               0.35f - i * 0.08f);
    Frame(p);
}

void CampfireBirds(Painter& p) {
    const float w = kCardW, h = kCardH;
    p.Wash(Linear({0, 0}, {0, h * 0.7f}, {Hex(0x07080f), Hex(0x161632), Hex(0x3a2030)}));
    Stars(p, 33, 70, h * 0.45f, Hex(0xfff4dc));
    // Pines on both sides.
    Lcg rng{5};
    // Five pines step in from the left, at x -20 to 172, and four from the right, at 660 down to
    // 516. That leaves the middle open for the fire.
    for (int i = 0; i < 9; ++i) {
        const float x = i < 5 ? i * 48.0f - 20 : w - (i - 5) * 48.0f + 20;
        const float top = h * (0.22f + rng.Next() * 0.12f), base = h * 0.7f;
        Poly(p, {{x, top}, {x + 60, base}, {x - 60, base}}, Flat(Hex(0x0b1410)));
    }
    // The ground starts at 0.66 of the height, above the pines' feet at 0.70, so it covers their
    // straight lower edges.
    p.Wash({0, h * 0.66f, w, h}, Linear({0, h * 0.66f}, {0, h}, {Hex(0x1d1412), Hex(0x0c0808)}));
    const glm::vec2 fire(w * 0.5f, h * 0.66f);
    // The glow follows the ground and trees so that its light falls on them; flames and then logs
    // are laid over it.
    Glow(p, fire, 330, Hex(0xff8a3a), 0.55f);
    Poly(p, {fire + glm::vec2(-46, 12), fire + glm::vec2(0, -110), fire + glm::vec2(46, 12)},
         Linear(fire + glm::vec2(0, -110), fire + glm::vec2(0, 12),
                {Hex(0xfff1a0), Hex(0xff9a3a), Hex(0xe0482a)}));
    Poly(p, {fire + glm::vec2(-22, 12), fire + glm::vec2(4, -60), fire + glm::vec2(24, 12)},
         Flat(Hex(0xfff6c8)));
    Line(p, fire + glm::vec2(-70, 22), fire + glm::vec2(70, 6), 9, Flat(Hex(0x5a3622)));
    Line(p, fire + glm::vec2(-70, 6), fire + glm::vec2(70, 22), 9, Flat(Hex(0x6d4229)));
    // Birds circling above the fire.
    for (int i = 0; i < 5; ++i) {
        // A step of 1.25 radians is close to a fifth of a turn, which spreads the five birds
        // around an ellipse 170 by 60, centred 230 above the fire.
        const float a = static_cast<float>(i) * 1.25f;
        const glm::vec2 b = fire + glm::vec2(std::cos(a) * 170, -230 + std::sin(a) * 60);
        // Wing sizes cycle through 14, 19 and 24, so the birds don't look stamped from one shape.
        const float s = 14 + (i % 3) * 5;
        Line(p, b, b + glm::vec2(-s, -s * 0.6f), 2.4f, Flat(Hex(0xffd9a0)));
        Line(p, b, b + glm::vec2(s, -s * 0.6f), 2.4f, Flat(Hex(0xffd9a0)));
    }
    Frame(p);
}

void FirstFlight(Painter& p) {
    const float w = kCardW, h = kCardH;
    p.Wash(Linear({0, 0}, {0, h * 0.7f}, {Hex(0x3f7fd0), Hex(0x8fc1f0), Hex(0xffd7a6)}));
    Glow(p, {w * 0.5f, h * 0.62f}, 300, Hex(0xfff0b0), 0.7f);
    Circle(p, {w * 0.5f, h * 0.62f}, 60, Flat(Hex(0xfff4cf)));
    // Clouds.
    Lcg rng{9};
    // Each cloud is four overlapping discs 34 apart. The odd ones are larger, 40 against 30, and
    // sit 14 higher, which makes the top uneven.
    for (int i = 0; i < 6; ++i) {
        const glm::vec2 c(rng.Next() * w, h * (0.12f + rng.Next() * 0.35f));
        for (int k = 0; k < 4; ++k)
            Circle(p, c + glm::vec2(k * 34.0f - 50, (k % 2) * -14.0f), 30 + (k % 2) * 10,
                   Flat(Hex(0xffffff)), 0.85f);
    }
    // The cliff and the fledgling taking off.
    Poly(p, {{0, h * 0.55f}, {w * 0.32f, h * 0.58f}, {w * 0.4f, h}, {0, h}},
         Linear({0, h * 0.55f}, {0, h}, {Hex(0x6b5a4a), Hex(0x3a2e26)}));
    // Comes after the cliff so that the green slope hides its foot.
    Hills(p, h * 0.78f, 20, 3.0f, Hex(0x5f9f6a), Hex(0x3f6f4a));
    const glm::vec2 b(w * 0.6f, h * 0.36f);
    // An ellipse 27 by 18 in half sizes. The wings and beak that follow start within or at its
    // edge, and the beak at 26 overlaps it by one pixel.
    p.Fill(
        Around(b, 40),
        [=](glm::vec2 q) {
            glm::vec2 d = (q - b) / glm::vec2(1.5f, 1);
            return glm::length(d) - 18;
        },
        Flat(Hex(0x2a3550)));
    Poly(p, {b + glm::vec2(-6, -4), b + glm::vec2(-60, -46), b + glm::vec2(-20, 6)},
         Flat(Hex(0x34426a)));
    Poly(p, {b + glm::vec2(6, -4), b + glm::vec2(62, -50), b + glm::vec2(22, 6)},
         Flat(Hex(0x34426a)));
    Poly(p, {b + glm::vec2(26, -4), b + glm::vec2(40, 0), b + glm::vec2(26, 4)},
         Flat(Hex(0xf0a040)));
    // The streaks step 30 left and 18 down each time, trailing behind the bird, whose beak points
    // right.
    for (int i = 0; i < 4; ++i)
        Line(p, b + glm::vec2(-40 - i * 30.0f, 20 + i * 18.0f),
             b + glm::vec2(-60 - i * 30.0f, 26 + i * 18.0f), 1.6f, Flat(Hex(0xffffff)), 0.7f);
    Frame(p);
}

// The scene is a template argument, so Muted of a scene is itself a plain drawing function and can
// be handed to Reduced like an unveiled one.
template <void (*Scene)(Painter&)>
void Muted(Painter& p) {
    Scene(p);
    Veil(p);
}

// Drawn at the card's layout size, then averaged down to the picture's own size: the menu
// decodes ten of these when it opens, so they carry no more pixels than the phone shows.
template <void (*Scene)(Painter&)>
void Reduced(Painter& p) {
    Painter full(kCardW, kCardH);
    Scene(full);
    // The wash below captures this buffer by reference, so it depends on Wash finishing its calls
    // before Reduced returns.
    const std::vector<uint8_t> px = full.Pixels();
    // Source pixels per output pixel: 640 / 512 = 1.25 for the large cards and 640 / 256 = 2.5 for
    // the small ones. The heights give the same ratios, so nothing is stretched.
    const float sx = static_cast<float>(kCardW) / static_cast<float>(p.width());
    const float sy = static_cast<float>(kCardH) / static_cast<float>(p.height());
    p.Wash([&, sx, sy](glm::vec2 q) {
        // Turns a pixel centre into its index, then into the first source column and row. At 2.5,
        // q.x = 3.5 is index 3, which starts at column 7.
        const int x0 = static_cast<int>(std::floor(q.x - 0.5f) * sx),
                  y0 = static_cast<int>(std::floor(q.y - 0.5f) * sy);
        // Rounding the block up means fractional ratios don't skip source pixels: at 2.5, index 2
        // averages columns 5 to 7 and index 3 columns 7 to 9, sharing one. The clamp keeps the
        // reads inside the canvas.
        const int x1 = std::min(kCardW, x0 + static_cast<int>(std::ceil(sx))),
                  y1 = std::min(kCardH, y0 + static_cast<int>(std::ceil(sy)));
        glm::vec4 sum(0);
        int n = 0;
        for (int y = std::max(0, y0); y < y1; ++y)
            for (int x = std::max(0, x0); x < x1; ++x, ++n) {
                const uint8_t* c = &px[(static_cast<size_t>(y) * kCardW + x) * 4];
                sum += glm::vec4(c[0], c[1], c[2], c[3]);
            }
        // Divides by the count and by 255 at once, turning summed bytes into an average from 0 to
        // 1. A block with no source pixels yields transparent black and avoids a division by zero.
        return n ? sum / (255.0f * static_cast<float>(n)) : glm::vec4(0);
    });
}

// The margin of 12 holds the glow of 10, which borrows the bottom colour. The corner radius equals
// the half height, so the ends are round at whatever wide size the list asks for.
void Pill(Painter& p, uint32_t top, uint32_t bottom) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const glm::vec2 c(w * 0.5f, h * 0.5f), half(w * 0.5f - 12, h * 0.5f - 12);
    auto pill = [=](glm::vec2 q) { return SdRoundRect(q, c, half, half.y); };
    p.Glow(p.all(), pill, Flat(Alpha(Hex(bottom), 0.3f)), 10);
    p.Fill(p.all(), pill, Linear({0, c.y - half.y}, {0, c.y + half.y}, {Hex(top), Hex(bottom)}));
}
void DownloadButton(Painter& p) {
    Pill(p, 0xff6b7d, 0xc2002a);
}
void ViewButton(Painter& p) {
    Pill(p, 0x4fa8ff, 0x0070d1);
}
void Badge(Painter& p) {
    Pill(p, 0xffe08a, 0xf0a830);
}
void ProgressEmpty(Painter& p) {
    // The centre is fixed for a 48 x 48 picture. ProgressFilled uses the same centre and radius of
    // 17, so the mark keeps its place when one replaces the other.
    const glm::vec2 c(24, 24);
    p.Fill(
        p.all(), [=](glm::vec2 q) { return SdRing(q, c, 17, 2.5f); }, Flat(Hex(0x8a8577)));
}
void ProgressFilled(Painter& p) {
    const glm::vec2 c(24, 24);
    // The glow goes first because the gold disc then covers its inner part and leaves only a thin
    // rim of light outside.
    p.Glow(
        p.all(), [=](glm::vec2 q) { return SdCircle(q, c, 14); }, Flat(Alpha(Hex(0xf0bd6a), 0.5f)),
        6);
    p.Fill(
        p.all(), [=](glm::vec2 q) { return SdCircle(q, c, 17); }, Flat(Hex(0xf0bd6a)));
    p.Fill(
        p.all(), [=](glm::vec2 q) { return SdCircle(q, c, 7); }, Flat(Hex(0xfff3d6)));
}
void CardPaper(Painter& p) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    // The paper is inset by 24 to make room for the shadow of 22 around it.
    const glm::vec2 c(w * 0.5f, h * 0.5f), half(w * 0.5f - 24, h * 0.5f - 24);
    auto card = [=](glm::vec2 q) { return SdRoundRect(q, c, half, 36); };
    p.Glow(p.all(), card, Flat(Alpha(Hex(0x000000), 0.35f)), 22);
    p.Fill(p.all(), card, Flat(Hex(0xf6f1e8)));
}
void MenuBackground(Painter& p) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    // Drawn light so the view's colour tints it: a soft glow behind the cards and rings.
    p.Wash(Linear({0, 0}, {0, h}, {Hex(0x9a9ab0), Hex(0xffffff), Hex(0x8a8aa0)}));
    p.Wash(Radial({w * 0.5f, h * 0.45f}, h * 0.5f,
                  {Alpha(Hex(0xffffff), 0.6f), Alpha(Hex(0xffffff), 0)}));
    // Radii go from 110 to 550 in equal steps. At a width of 540 the rings from 330 on are cut by
    // the sides, so the whole picture serves as the box.
    for (int i = 1; i < 6; ++i) {
        const glm::vec2 c(w * 0.5f, h * 0.45f);
        p.Fill(
            p.all(), [=](glm::vec2 q) { return SdRing(q, c, i * 110.0f, 1.2f); },
            Flat(Alpha(Hex(0xffffff), 0.25f)));
    }
}
// Onboarding: a phone sweeping the floor, a tap on a glow, and the capture button.
void TutorialScan(Painter& p) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    // The floor patch is a circle of radius 0.42 of the width, squashed to 0.3 of its height: 252
    // by 75.6 at 600 pixels.
    p.Fill(
        p.all(),
        [=](glm::vec2 q) {
            glm::vec2 d = (q - glm::vec2(w * 0.5f, h * 0.78f)) / glm::vec2(1, 0.3f);
            return glm::length(d) - w * 0.42f;
        },
        Flat(Alpha(Hex(0x6fd0ff), 0.35f)));
    // Each line is 18 lower and 20 shorter than the one before, from 360 wide down to 280.
    for (int i = 0; i < 5; ++i) {
        const float y = h * 0.7f + i * 18.0f;
        Line(p, {w * 0.2f + i * 10, y}, {w * 0.8f - i * 10, y}, 1.5f, Flat(Hex(0x9fe3ff)), 0.6f);
    }
    const glm::vec2 c(w * 0.5f, h * 0.36f);
    p.Fill(
        p.all(),
        [=](glm::vec2 q) {
            return SdRoundRect(q, c, {70, 130}, 18);
        },
        Flat(Hex(0xf6f1e8)));
    // The dark screen lies over the pale case and leaves a border of 12 at the sides and 18 at top
    // and bottom.
    p.Fill(
        p.all(),
        [=](glm::vec2 q) {
            return SdRoundRect(q, c, {58, 112}, 10);
        },
        Flat(Hex(0x24346a)));
    Line(p, c + glm::vec2(0, 140), {w * 0.5f, h * 0.72f}, 2, Flat(Hex(0x9fe3ff)), 0.7f);
}
void TutorialTap(Painter& p) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const glm::vec2 c(w * 0.5f, h * 0.45f);
    Glow(p, c, 220, Hex(0xf0bd6a), 0.6f);
    // Rings at 40, 80 and 120 fade from 0.75 to 0.5 to 0.25, like a ripple spreading from the tap.
    for (int i = 1; i < 4; ++i)
        p.Fill(
            p.all(), [=](glm::vec2 q) { return SdRing(q, c, 40.0f * i, 3); },
            Flat(Alpha(Hex(0xffe3a3), 1.0f - i * 0.25f)));
    Circle(p, c, 22, Flat(Hex(0xfff3d6)));
    // A fingertip coming in from below.
    p.Fill(
        p.all(),
        [=](glm::vec2 q) {
            return SdRoundRect(q, c + glm::vec2(40, 170), {36, 120}, 36);
        },
        Flat(Hex(0xf2c8a8)));
}
void TutorialCapture(Painter& p) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const glm::vec2 c(w * 0.5f, h * 0.48f);
    p.Fill(
        p.all(), [=](glm::vec2 q) { return SdRing(q, c, 110, 10); }, Flat(Hex(0xf6f1e8)));
    Circle(p, c, 86, Flat(Hex(0xff5a6a)));
    // Mirrors a corner bracket to the upper left and right: from the corner at 170, one arm goes
    // 40 down and the other 40 inward.
    for (float s : {-1.0f, 1.0f}) {
        Line(p, c + glm::vec2(s * 170, -120), c + glm::vec2(s * 170, -80), 4, Flat(Hex(0xf6f1e8)));
        Line(p, c + glm::vec2(s * 170, -120), c + glm::vec2(s * 130, -120), 4, Flat(Hex(0xf6f1e8)));
    }
}
void CameraIcon(Painter& p) {
    const glm::vec2 c(100, 104);
    p.Fill(
        p.all(),
        [=](glm::vec2 q) {
            return SdRoundRect(q, c, {78, 54}, 16);
        },
        Flat(Hex(0xf6f1e8)));
    // The hump's lower edge is at -54, exactly the top of the camera body, and shares its colour,
    // so the two read as one outline.
    Poly(p,
         {c + glm::vec2(-30, -54), c + glm::vec2(-18, -72), c + glm::vec2(18, -72),
          c + glm::vec2(30, -54)},
         Flat(Hex(0xf6f1e8)));
    p.Fill(
        p.all(), [=](glm::vec2 q) { return SdRing(q, c, 30, 7); }, Flat(Hex(0x24346a)));
}

}  // namespace

// Builds a fresh list on each call and returns it by value, so the caller may move entries out.
// Card sizes must keep the 640 to 820 proportion, because Reduced scales width and height
// separately and would stretch the scene otherwise.
std::vector<Artwork> MenuArtwork() {
    return {
        {"card_scene1.jpg", "scene card: a radio mast in a snowy night", 512, 656,
         Reduced<SignalInTheSnow>},
        {"card_scene1_second.jpg", "scene card, second picture: the snowy night veiled", 256, 328,
         Reduced<Muted<SignalInTheSnow>>},
        {"card_scene2.jpg", "scene card: a pram on a dusk lane", 512, 656, Reduced<WanderingPram>},
        {"card_scene2_second.jpg", "scene card, second picture: the dusk lane veiled", 256, 328,
         Reduced<Muted<WanderingPram>>},
        {"card_scene3.jpg", "scene card: a teapot by a lily pond", 512, 656, Reduced<TeaByThePond>},
        {"card_scene3_second.jpg", "scene card, second picture: the pond veiled", 256, 328,
         Reduced<Muted<TeaByThePond>>},
        {"card_scene4.jpg", "scene card: birds over a campfire in the pines", 512, 656,
         Reduced<CampfireBirds>},
        {"card_scene4_second.jpg", "scene card, second picture: the campfire veiled", 256, 328,
         Reduced<Muted<CampfireBirds>>},
        {"card_scene5.jpg", "scene card: a fledgling leaving the cliff at sunrise", 512, 656,
         Reduced<FirstFlight>},
        {"card_scene5_second.jpg", "scene card, second picture: the sunrise veiled", 256, 328,
         Reduced<Muted<FirstFlight>>},
        {"card_paper.png", "scene card: the paper under picture and title", 760, 1240, CardPaper},
        {"card_download.png", "scene card: the download button, a red pill", 420, 130,
         DownloadButton},
        {"card_view.png", "scene card: the view button, a blue pill", 420, 130, ViewButton},
        {"card_badge.png", "scene card: the new-content badge, a gold pill", 220, 80, Badge},
        {"progress_empty.png", "progress mark: an open ring", 48, 48, ProgressEmpty},
        {"progress_filled.png", "progress mark: a filled gold dot", 48, 48, ProgressFilled},
        {"menu_background.png", "menu background, tinted by the card's state", 540, 1170,
         MenuBackground},
        {"tutorial_scan.png", "tutorial: sweep the phone over the floor", 600, 600, TutorialScan},
        {"tutorial_tap.png", "tutorial: tap the glow", 600, 600, TutorialTap},
        {"tutorial_capture.png", "tutorial: photo and video", 600, 600, TutorialCapture},
        {"camera_icon.png", "permission overlay: a camera", 200, 200, CameraIcon},
    };
}
