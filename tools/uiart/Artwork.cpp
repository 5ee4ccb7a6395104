/*
 * Draws the title screen, title mark, main button and partner mark from distance functions and
 * gradients, and lists them together with the menu and settings pictures. A shape is a function
 * from a point to a distance that is negative inside, with y growing downward; the Painter colours
 * it within a given box. Later calls paint over earlier ones, so each function works from back to
 * front and its order of calls is part of the picture. AllArtwork only stores these functions with
 * their names and sizes; it does not run them.
 */
#include "tools/uiart/Artwork.h"

#include "tools/uiart/MenuArtwork.h"
#include "tools/uiart/SettingsArtwork.h"

#include <cstdint>

namespace {

// The palette: a night sky warming toward a dusk horizon, gold for the story's marks, amber
// for the studio partner.
const glm::vec4 kSkyTop = Hex(0x060918);
const glm::vec4 kSkyHigh = Hex(0x0f1233);
const glm::vec4 kSkyLow = Hex(0x24173f);
const glm::vec4 kHorizon = Hex(0x6a2f55);
const glm::vec4 kDusk = Hex(0xff9a62);
const glm::vec4 kGoldLight = Hex(0xffe3a3);
const glm::vec4 kGold = Hex(0xf0bd6a);
const glm::vec4 kGoldDeep = Hex(0xc9853f);
const glm::vec4 kStar = Hex(0xf4eeff);
const glm::vec4 kAmberLight = Hex(0xffd48a);
const glm::vec4 kAmber = Hex(0xf4a63a);
const glm::vec4 kAmberDeep = Hex(0xd9772b);

// A ridge line: a few sines over the width, so each hill layer has its own skyline.
float Ridge(float x, float base, float amplitude, float phase) {
    // The weights 0.55, 0.30 and 0.15 add up to 1, so the line stays within `amplitude` of `base`;
    // Hills relies on this for its box. The waves are about 1496, 648 and 298 pixels long, and
    // scaling the phase differently in each keeps layers from being shifted copies of one another.
    return base + amplitude * (0.55f * std::sin(x * 0.0042f + phase) +
                               0.30f * std::sin(x * 0.0097f + phase * 2.1f) +
                               0.15f * std::sin(x * 0.0211f + phase * 0.7f));
}

void Hills(Painter& p, float base, float amplitude, float phase, glm::vec4 top, glm::vec4 bottom) {
    const float h = static_cast<float>(p.height());
    // The box starts two pixels above the highest possible ridge, leaving room for a soft edge,
    // and runs to the bottom. Below the ridge y is larger, so the distance turns negative and the
    // hill is filled.
    p.Fill(
        {0, base - amplitude - 2, static_cast<float>(p.width()), h},
        [=](glm::vec2 q) { return Ridge(q.x, base, amplitude, phase) - q.y; },
        Linear({0, base - amplitude}, {0, h}, {top, bottom}));
}

void StartBackground(Painter& p) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    // At a height of 2340 the gradient ends at about 1615, just under the lowest point the
    // farthest ridge can reach, 1556 + 46 = 1602, so the hills hide where it stops.
    p.Wash(Linear({0, 0}, {0, h * 0.69f}, {kSkyTop, kSkyHigh, kSkyLow, kHorizon}));
    // Dusk light rising from behind the hills.
    p.Wash(Radial({w * 0.5f, h * 0.675f}, h * 0.42f,
                  {Alpha(kDusk, 0.42f), Alpha(kDusk, 0.12f), Alpha(kDusk, 0)}));
    // A cooler wash high up keeps the top from going flat.
    p.Wash(Radial({w * 0.15f, h * 0.12f}, h * 0.45f,
                  {Alpha(Hex(0x3a3f9a), 0.22f), Alpha(Hex(0x3a3f9a), 0)}));

    // All stars draw from one number sequence, so adding or removing a draw in the loop changes
    // the stars after it.
    Lcg rng{20240611u};
    for (int i = 0; i < 220; ++i) {
        // Multiplying two draws between 0 and 1 favours small values, which crowds the stars
        // toward the top and keeps most of them small. The lowest possible star is at 0.62 of the
        // height, about 1451 of 2340, above the highest ridge at 1510.
        const glm::vec2 c(rng.Next() * w, rng.Next() * rng.Next() * h * 0.62f);
        const float size = 0.7f + rng.Next() * rng.Next() * 2.2f;
        // Fewer and fainter toward the horizon glow.
        const float fade = 1.0f - SmoothStep(h * 0.35f, h * 0.62f, c.y);
        const float a = (0.25f + 0.7f * rng.Next()) * fade;
        // Only the few largest stars get a halo: the size runs from 0.7 to 2.9, so the product of
        // the draws must exceed 1.3 / 2.2, about 0.59.
        if (size > 2.0f)
            p.Glow(
                Around(c, 16), [=](glm::vec2 q) { return SdCircle(q, c, size * 0.5f); },
                Flat(kStar), 10, a * 0.35f);
        p.Fill(
            Around(c, size + 2), [=](glm::vec2 q) { return SdCircle(q, c, size); }, Flat(kStar), a);
    }

    // Far to near, each layer lower and darker than the one it partly covers.
    Hills(p, h * 0.665f, 46, 0.4f, Hex(0x3a1f48), Hex(0x24143a));
    Hills(p, h * 0.700f, 58, 2.3f, Hex(0x22143a), Hex(0x150d28));
    Hills(p, h * 0.740f, 40, 4.1f, Hex(0x110b22), Hex(0x07060f));
    // A last darkening at the bottom, under the links.
    p.Wash({0, h * 0.8f, w, h},
           Linear({0, h * 0.8f}, {0, h}, {Alpha(Hex(0x040309), 0), Alpha(Hex(0x040309), 0.6f)}));
}

// A faceted eight-pointed star: each point split along its axis into a lit and a shaded half.
void StarPoints(Painter& p, glm::vec2 c, float longLength, float shortLength, float longWidth,
                float shortWidth, glm::vec4 lit, glm::vec4 shade) {
    for (int i = 0; i < 8; ++i) {
        // Starts straight up and turns by 45 degrees, so even steps are the long points along the
        // axes and odd steps the short diagonals.
        const float angle = -kPi * 0.5f + static_cast<float>(i) * kPi * 0.25f;
        const bool major = i % 2 == 0;
        const float len = major ? longLength : shortLength;
        const float half = (major ? longWidth : shortWidth) * 0.5f;
        const glm::vec2 dir(std::cos(angle), std::sin(angle)), side(-dir.y, dir.x);
        const glm::vec2 tip = c + dir * len;
        // `side` is a quarter turn clockwise on screen: for the upward point, `dir` is (0, -1) and
        // `side` is (1, 0), so the lit half is on the right. The shoulder lies equally far along
        // and across, which lets neighbouring long points share a corner: with a width of 56 both
        // the upper and the right point have one at (28, -28) from the centre.
        const std::vector<glm::vec2> left = {c, c + side * half + dir * half, tip};
        const std::vector<glm::vec2> right = {c, tip, c - side * half + dir * half};
        const Box box = Around(c, len + 4);
        p.Fill(
            box, [=](glm::vec2 q) { return SdPolygon(q, left); }, Flat(lit));
        p.Fill(
            box, [=](glm::vec2 q) { return SdPolygon(q, right); }, Flat(shade));
    }
}

void TitleMark(Painter& p) {
    const float w = static_cast<float>(p.width());
    // The halo ends inside the picture, so no edge of it shows.
    const glm::vec2 c(w * 0.5f, 300);
    p.Glow(
        Around(c, 300), [=](glm::vec2 q) { return SdCircle(q, c, 10); },
        Radial(c, 290, {Alpha(kGold, 0.32f), Alpha(kGold, 0.08f), Alpha(kGold, 0.0f)}), 290);
    p.Glow(
        Around(c, 200), [=](glm::vec2 q) { return SdCircle(q, c, 20); },
        Flat(Alpha(kGoldLight, 0.5f)), 120);

    const Paint ringPaint =
        Linear(c - glm::vec2(0, 160), c + glm::vec2(0, 160), {kGoldLight, kGold, kGoldDeep});
    p.Fill(
        Around(c, 160), [=](glm::vec2 q) { return SdRing(q, c, 146, 3.0f); }, ringPaint);
    p.Fill(
        Around(c, 130), [=](glm::vec2 q) { return SdRing(q, c, 118, 1.2f); }, ringPaint, 0.6f);
    // The beads are 11.25 degrees apart, and every fourth, the larger one, lines up with a point
    // of the star.
    for (int i = 0; i < 32; ++i) {
        const float a = static_cast<float>(i) * kPi / 16;
        const glm::vec2 d = c + glm::vec2(std::cos(a), std::sin(a)) * 172.0f;
        const float r = i % 4 == 0 ? 3.6f : 2.0f;
        p.Fill(
            Around(d, 6), [=](glm::vec2 q) { return SdCircle(q, d, r); }, Flat(kGold), 0.8f);
    }
    // Painted after the rings and beads. The long points reach 205, past the beads at 172, and at
    // that radius are still about 5 wide on each side, enough to cover the four beads of radius
    // 3.6 beneath them; the short points end at 96, inside the inner ring.
    StarPoints(p, c, 205, 96, 56, 40, kGoldLight, kGoldDeep);
    p.Fill(
        Around(c, 20), [=](glm::vec2 q) { return SdCircle(q, c, 13); }, Flat(Hex(0xfff6df)));

    // The rule between the title and the story line.
    const float y = 750;
    const Paint rule = Flat(Alpha(kGold, 0.85f));
    for (float sign : {-1.0f, 1.0f}) {
        const glm::vec2 a(w * 0.5f + sign * 34, y), b(w * 0.5f + sign * 200, y);
        // On the left side `b` is left of `a`, 340 against 506 at a width of 1080, so min and max
        // put the box edges in order. The gradient runs from `a` to `b` and so fades outward on
        // both sides.
        p.Fill(
            {std::min(a.x, b.x) - 4, y - 4, std::max(a.x, b.x) + 4, y + 4},
            [=](glm::vec2 q) { return SdSegment(q, a, b, 1.3f); },
            Linear(a, b, {Alpha(kGold, 0.9f), Alpha(kGold, 0.0f)}));
        const glm::vec2 dot(w * 0.5f + sign * 20, y);
        p.Fill(
            Around(dot, 6), [=](glm::vec2 q) { return SdCircle(q, dot, 2.6f); }, rule);
    }
    const glm::vec2 m(w * 0.5f, y);
    const std::vector<glm::vec2> diamond = {m + glm::vec2(0, -9), m + glm::vec2(9, 0),
                                            m + glm::vec2(0, 9), m + glm::vec2(-9, 0)};
    p.Fill(
        Around(m, 12), [=](glm::vec2 q) { return SdPolygon(q, diamond); }, Flat(kGoldLight));
}

void PrimaryButton(Painter& p) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const glm::vec2 c(w * 0.5f, h * 0.5f);
    // The margin of 30 leaves room for the glow, which reaches 28. On the 680 by 200 canvas the
    // half size is 310 by 70, and a radius equal to the half height makes the ends round.
    const glm::vec2 half(w * 0.5f - 30, h * 0.5f - 30);
    const float radius = half.y;
    auto pill = [=](glm::vec2 q) { return SdRoundRect(q, c, half, radius); };
    p.Glow(p.all(), pill, Flat(Alpha(kDusk, 0.35f)), 28);
    p.Fill(p.all(), pill,
           Linear({0, c.y - half.y}, {0, c.y + half.y},
                  {Hex(0xffd995), Hex(0xf7ad5c), Hex(0xe8834a)}));
    // A thin light line inside the top edge, as if lit from above, fading down the sides.
    p.Fill(
        p.all(), [=](glm::vec2 q) { return std::abs(pill(q) + 3.0f) - 1.2f; },
        Linear({0, c.y - half.y}, {0, c.y}, {Alpha(Hex(0xfff3d6), 0.9f), Alpha(Hex(0xfff3d6), 0)}));
}

// A weather vane in a ring with compass ticks.
void TorvaneMark(Painter& p) {
    const float w = static_cast<float>(p.width());
    const glm::vec2 c(w * 0.5f, 380);
    p.Glow(
        Around(c, 370), [=](glm::vec2 q) { return SdCircle(q, c, 10); },
        Radial(c, 360, {Alpha(kAmber, 0.26f), Alpha(kAmber, 0.06f), Alpha(kAmber, 0.0f)}), 360);

    const Paint metal =
        Linear(c - glm::vec2(140, 140), c + glm::vec2(140, 140), {kAmberLight, kAmber, kAmberDeep});
    p.Fill(
        Around(c, 150), [=](glm::vec2 q) { return SdRing(q, c, 130, 5.0f); }, metal);
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * kPi * 0.5f;
        const glm::vec2 d(std::cos(a), std::sin(a));
        const glm::vec2 a0 = c + d * 150.0f, a1 = c + d * 176.0f;
        p.Fill(
            Around(c, 190), [=](glm::vec2 q) { return SdSegment(q, a0, a1, 3.5f); }, metal);
    }
    p.Fill(
        Around(c, 120), [=](glm::vec2 q) { return SdRing(q, c, 104, 1.2f); }, metal, 0.55f);
    // The vane points up and to the right across the ring: head, shaft, and two tail fins.
    const glm::vec2 dir = glm::normalize(glm::vec2(1, -1)), side(-dir.y, dir.x);
    const glm::vec2 tip = c + dir * 118.0f, neck = c + dir * 58.0f, tail = c - dir * 112.0f;
    // The third corner lies 14 ahead of the barbs and makes a notch in the back of the head. The
    // shaft runs to 16 ahead of them, so its end tucks under the head without a gap.
    const std::vector<glm::vec2> head = {tip, neck + side * 34.0f, neck + dir * 14.0f,
                                         neck - side * 34.0f};
    // The farthest corners, on the fins, are about 124 from the centre (120 along, 30 across), so
    // 132 holds the whole vane. A longer tail or wider fins need a larger box.
    const Box box = Around(c, 132);
    p.Fill(
        box, [=](glm::vec2 q) { return SdSegment(q, tail + dir * 8.0f, neck + dir * 16.0f, 4.5f); },
        metal);
    p.Fill(
        box, [=](glm::vec2 q) { return SdPolygon(q, head); }, metal);
    for (float s : {-1.0f, 1.0f}) {
        // Swept back from the shaft, with a gap between the two.
        const glm::vec2 root = tail + dir * 52.0f + side * (s * 6.0f);
        const std::vector<glm::vec2> fin = {root, root + side * (s * 30.0f) - dir * 26.0f,
                                            tail + side * (s * 30.0f) - dir * 8.0f,
                                            tail + side * (s * 6.0f) + dir * 12.0f};
        p.Fill(
            box, [=](glm::vec2 q) { return SdPolygon(q, fin); }, metal);
    }
    p.Fill(
        Around(c, 20), [=](glm::vec2 q) { return SdCircle(q, c, 13); }, Flat(kAmberLight));
    p.Fill(
        Around(c, 12), [=](glm::vec2 q) { return SdCircle(q, c, 5); }, Flat(Hex(0x2a140a)));

    // A short rule under the name.
    const glm::vec2 r0(w * 0.5f - 70, 790), r1(w * 0.5f + 70, 790);
    p.Fill(
        {r0.x - 4, 784, r1.x + 4, 796}, [=](glm::vec2 q) { return SdSegment(q, r0, r1, 1.8f); },
        Flat(Alpha(kAmber, 0.9f)));
}

}  // namespace

const std::vector<Artwork>& AllArtwork() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls do no work.
    static const std::vector<Artwork> all = [] {
        std::vector<Artwork> list = {
            {"start_background.png", "title screen: night sky over dusk hills", 1080, 2340,
             StartBackground},
            {"title_mark.png", "title group: the star mark, its halo and the rule under the title",
             1080, 1100, TitleMark},
            {"button_primary.png", "continue button: a lit amber pill", 680, 200, PrimaryButton},
            {"torvane_mark.png", "studio partner panel: the vane mark and the rule under the name",
             1080, 1000, TorvaneMark},
        };
        // Moves the entries out of the lists these functions return and puts them after the four
        // above, the menu's before the settings'.
        for (Artwork& a : MenuArtwork()) list.push_back(std::move(a));
        for (Artwork& a : SettingsArtwork()) list.push_back(std::move(a));
        return list;
    }();
    return all;
}
