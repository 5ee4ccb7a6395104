#include "tools/uiart/SettingsArtwork.h"

#include <cstdint>

namespace {

const glm::vec4 kPaper = Hex(0xf6f1e8);
const glm::vec4 kGoldLight = Hex(0xffe08a);
const glm::vec4 kGold = Hex(0xf0a830);
const glm::vec4 kTrackOff = Hex(0x2a2a40);
const glm::vec4 kEdgeOff = Hex(0x6c6a86);

glm::vec2 Centre(const Painter& p) {
    return {p.width() * 0.5f, p.height() * 0.5f};
}
Sdf PillShape(glm::vec2 c, glm::vec2 half) {
    return [=](glm::vec2 q) { return SdRoundRect(q, c, half, half.y); };
}
// An outline: the band around the shape's edge, `half` pixels either side.
Sdf Outline(Sdf shape, float inset, float half) {
    return [=](glm::vec2 q) { return std::abs(shape(q) + inset) - half; };
}

// Off: a dark track with a muted edge and the knob at the left.
void SwitchOff(Painter& p) {
    const glm::vec2 c = Centre(p), half(p.width() * 0.5f - 12, p.height() * 0.5f - 14);
    const Sdf track = PillShape(c, half);
    p.Fill(p.all(), track, Flat(Alpha(kTrackOff, 0.92f)));
    p.Fill(p.all(), Outline(track, 2.5f, 2.0f), Flat(kEdgeOff));
    const glm::vec2 knob(c.x - half.x + half.y, c.y);
    p.Fill(
        p.all(), [=](glm::vec2 q) { return SdCircle(q, knob, half.y - 10); }, Flat(Hex(0x9e9ab4)));
}

// On: the badge's gold track, glowing, with the paper-white knob at the right.
void SwitchOn(Painter& p) {
    const glm::vec2 c = Centre(p), half(p.width() * 0.5f - 12, p.height() * 0.5f - 14);
    const Sdf track = PillShape(c, half);
    p.Glow(p.all(), track, Flat(Alpha(kGold, 0.35f)), 10);
    p.Fill(p.all(), track, Linear({0, c.y - half.y}, {0, c.y + half.y}, {kGoldLight, kGold}));
    const glm::vec2 knob(c.x + half.x - half.y, c.y);
    p.Glow(
        p.all(), [=](glm::vec2 q) { return SdCircle(q, knob, half.y - 10); },
        Flat(Alpha(Hex(0x7a4a10), 0.35f)), 6);
    p.Fill(
        p.all(), [=](glm::vec2 q) { return SdCircle(q, knob, half.y - 10); }, Flat(kPaper));
}

// A quality choice not taken: an outlined pill the label shows through.
void ChoiceOff(Painter& p) {
    const glm::vec2 c = Centre(p), half(p.width() * 0.5f - 12, p.height() * 0.5f - 12);
    const Sdf pill = PillShape(c, half);
    p.Fill(p.all(), pill, Flat(Alpha(kTrackOff, 0.85f)));
    p.Fill(p.all(), Outline(pill, 2.5f, 2.0f), Flat(kEdgeOff));
}

// The chosen quality: a deeper gold pill, so its white label reads, with a lit inner edge.
void ChoiceOn(Painter& p) {
    const glm::vec2 c = Centre(p), half(p.width() * 0.5f - 12, p.height() * 0.5f - 12);
    const Sdf pill = PillShape(c, half);
    p.Glow(p.all(), pill, Flat(Alpha(kGold, 0.35f)), 10);
    p.Fill(p.all(), pill,
           Linear({0, c.y - half.y}, {0, c.y + half.y}, {Hex(0xe09a3a), Hex(0xa8560f)}));
    p.Fill(p.all(), Outline(pill, 4.0f, 1.2f),
           Linear({0, c.y - half.y}, {0, c.y}, {Alpha(Hex(0xfff3d6), 0.9f), Alpha(kPaper, 0)}));
}

// A glowing chevron at the screen edge; `side` -1 points left, +1 right.
void Arrow(Painter& p, float side) {
    const glm::vec2 c = Centre(p);
    const float reach = p.width() * 0.28f, rise = p.height() * 0.3f;
    const glm::vec2 tip(c.x + side * reach, c.y), top(c.x - side * reach * 0.6f, c.y - rise),
        bottom(c.x - side * reach * 0.6f, c.y + rise);
    auto chevron = [=](glm::vec2 q) {
        return std::min(SdSegment(q, top, tip, 16), SdSegment(q, tip, bottom, 16));
    };
    p.Glow(p.all(), chevron, Flat(Alpha(kGold, 0.45f)), 22);
    p.Fill(p.all(), chevron, Linear(top, bottom, {kGoldLight, kGold}));
    // A second, smaller chevron behind the first, the way to go.
    const glm::vec2 back(-side * reach * 0.75f, 0);
    auto trail = [=](glm::vec2 q) {
        return std::min(SdSegment(q, top * 0.5f + tip * 0.5f + back, tip + back, 9),
                        SdSegment(q, tip + back, bottom * 0.5f + tip * 0.5f + back, 9));
    };
    p.Fill(p.all(), trail, Flat(kGoldLight), 0.55f);
}
void ArrowLeft(Painter& p) {
    Arrow(p, -1);
}
void ArrowRight(Painter& p) {
    Arrow(p, 1);
}

// The ring that zooms in on the spot: a bright band, a faint inner ring and four ticks.
void UserRing(Painter& p) {
    const glm::vec2 c = Centre(p);
    const float r = p.width() * 0.5f - 30;
    p.Glow(
        p.all(), [=](glm::vec2 q) { return SdRing(q, c, r, 5); }, Flat(Alpha(kGold, 0.35f)), 18);
    p.Fill(
        p.all(), [=](glm::vec2 q) { return SdRing(q, c, r, 6); },
        Linear(c - glm::vec2(0, r), c + glm::vec2(0, r), {kGoldLight, kGold}));
    p.Fill(
        p.all(), [=](glm::vec2 q) { return SdRing(q, c, r * 0.78f, 1.6f); }, Flat(kPaper), 0.6f);
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * kPi * 0.5f;
        const glm::vec2 d(std::cos(a), std::sin(a));
        const glm::vec2 a0 = c + d * (r - 26), a1 = c + d * (r - 12);
        p.Fill(
            p.all(), [=](glm::vec2 q) { return SdSegment(q, a0, a1, 3.5f); }, Flat(kPaper));
    }
}

}  // namespace

std::vector<Artwork> SettingsArtwork() {
    return {
        {"toggle_off.png", "settings switch, off: a dark track, knob at the left", 220, 110,
         SwitchOff},
        {"toggle_on.png", "settings switch, on: the gold track, knob at the right", 220, 110,
         SwitchOn},
        {"quality_off.png", "quality choice not taken: an outlined pill", 280, 120, ChoiceOff},
        {"quality_on.png", "quality choice taken: the gold pill", 280, 120, ChoiceOn},
        {"arrow_left.png", "scene out of view: the arrow at the left edge", 160, 240, ArrowLeft},
        {"arrow_right.png", "scene out of view: the arrow at the right edge", 160, 240, ArrowRight},
        {"user_ring.png", "the ring that zooms in on a spot", 400, 400, UserRing},
    };
}
