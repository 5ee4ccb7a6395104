/*
 * Turns floor positions in metres into pixels through one fixed camera and paints the floor,
 * marker, phone and touch cues on a borrowed canvas. Floor shapes pass through Project, often as a
 * Blob outline handed to ProjectAll, while the phone, chevrons, tap pulse and button take pixel
 * positions directly. Painting happens at once, so the order of calls decides what covers what and
 * the background has to come first. The canvas must outlive the Stage.
 */
#include "tools/videotool/Stage.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// Camera: 1.4 m above the floor, pitched 32 degrees down; the horizon sits near the top third
// of a 360x640 frame, leaving room above the floor for the phone.
constexpr float kEyeHeight = 1.4f;
constexpr float kPitch = 32.0f * std::numbers::pi_v<float> / 180.0f;
constexpr float kFocal = 380.0f;
// The row where the middle of the view lands. Very distant floor tends to 420 - 380 * tan(32°),
// about row 183, which is the horizon.
constexpr float kCentreY = 420.0f;
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A fixed little random sequence so every run draws the same clips.
uint32_t Next(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    // The low bits of this kind of generator repeat after a short cycle, so they are dropped.
    return state >> 8;
}
float Unit(uint32_t& state) {
    return static_cast<float>(Next(state) & 0xffff) / 65535.0f;
}

}  // namespace

Stage::Stage(Canvas& canvas) : canvas_(canvas) {
    // The clips build a new Stage for every frame, so the fixed start value is what keeps the
    // points from jumping about. Adding another Unit call in the loop would move them all.
    uint32_t state = 12345;
    for (int i = 0; i < 90; ++i) {
        features_.push_back({-2.2f + 4.4f * Unit(state), 0.0f, 1.2f + 3.8f * Unit(state)});
    }
}

// Moves the point relative to the eye, turns it by the pitch, then divides by the distance ahead.
// For {0, 0, 2.6}, up is 0.19 and forward 2.95, which gives pixel (180, 395).
Vec2 Stage::Project(Vec3 p) const {
    const float c = std::cos(kPitch);
    const float s = std::sin(kPitch);
    Vec3 d{p.x, p.y - kEyeHeight, p.z};
    float up = d.y * c + d.z * s;
    // The lower limit keeps points beside or behind the camera from dividing by zero or flipping
    // over.
    float forward = std::max(-d.y * s + d.z * c, 0.05f);
    return {static_cast<float>(canvas_.width()) * 0.5f + kFocal * d.x / forward,
            kCentreY - kFocal * up / forward};
}

float Stage::Scale(Vec3 p) const {
    // Both ends are equally far ahead, so this comes to kFocal / forward: about 129 px per metre
    // at z 2.6.
    return Length(Project({p.x + 0.5f, p.y, p.z}) - Project({p.x - 0.5f, p.y, p.z}));
}

void Stage::Background() {
    canvas_.VerticalGradient(palette::kSkyTop, palette::kSkyBottom);
}

void Stage::FloorGrid(float alpha) {
    // Lines fade toward the far edge so the floor has depth.
    for (int i = -6; i <= 6; ++i) {
        float x = static_cast<float>(i) * 0.5f;
        // Each long line is cut into eight pieces because a Line call takes a single width and
        // strength, and both must drop with distance.
        for (int step = 0; step < 8; ++step) {
            float z0 = 0.7f + static_cast<float>(step) * 0.8f;
            float z1 = z0 + 0.8f;
            float fade = 1.0f - static_cast<float>(step) / 8.0f;
            canvas_.Line(Project({x, 0, z0}), Project({x, 0, z1}), 1.4f * fade + 0.4f,
                         palette::kGrid, 0.35f * fade * alpha);
        }
    }
    for (int j = 0; j <= 12; ++j) {
        float z = 0.7f + static_cast<float>(j) * 0.5f;
        float fade = 1.0f - static_cast<float>(j) / 13.0f;
        canvas_.Line(Project({-3.0f, 0, z}), Project({3.0f, 0, z}), 1.4f * fade + 0.4f,
                     palette::kGrid, 0.35f * fade * alpha);
    }
}

std::vector<Vec3> Stage::Blob(Vec3 centre, float radius, float wobble, int seed) const {
    std::vector<Vec3> points;
    const int count = 40;
    const float phase = static_cast<float>(seed) * 1.7f;
    for (int i = 0; i < count; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(count);
        // The weights 0.6 and 0.4 add up to 1, so the radius stays within radius * (1 ± wobble);
        // 1.6 with 0.16 gives 1.34 to 1.86. Whole-number multiples of the angle make the outline
        // close without a step. A wobble of 0 gives a plain circle.
        float r = radius * (1.0f + wobble * (0.6f * std::sin(3.0f * a + phase) +
                                             0.4f * std::sin(5.0f * a - phase * 0.5f)));
        points.push_back({centre.x + r * std::cos(a), centre.y, centre.z + r * std::sin(a)});
    }
    return points;
}

std::vector<Vec2> Stage::ProjectAll(const std::vector<Vec3>& points) const {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back(Project(p));
    return out;
}

void Stage::FloorPatch(const std::vector<Vec3>& outline, Color color, float alpha) {
    std::vector<Vec2> shape = ProjectAll(outline);
    canvas_.Polygon(shape, color, 0.22f * alpha);
    canvas_.Outline(shape, 2.5f, color, 0.9f * alpha);
}

void Stage::FeatureDot(Vec3 p, float alpha) {
    // A dot is 1.8 cm in radius, 2.3 px at z 2.6, but the far ones are held at 1.5 px so they stay
    // visible.
    float r = std::max(1.5f, Scale(p) * 0.018f);
    canvas_.Circle(Project(p), r, palette::kAccent, alpha);
}

void Stage::Puck(Vec3 centre, float height, float alpha) {
    if (alpha <= 0.0f) return;
    const float radius = 0.32f;
    // The shadow tightens and darkens as the puck comes down.
    float shadowAlpha = alpha * 0.55f * (1.0f - std::min(height / 0.8f, 0.8f));
    // The shadow is built around the floor position, not the lifted one, so it stays down as the
    // puck rises. At 1.2 m it is 0.51 m in radius, and the cap above leaves it a strength of 0.11.
    auto shadow = ProjectAll(Blob(centre, radius * (1.0f + height * 0.5f), 0.0f, 0));
    canvas_.Glow(BoxAround(shadow, 20.0f), palette::kShadow, shadowAlpha, 14.0f,
                 [&](Vec2 p) { return SdPolygon(p, shadow); });

    Vec3 lifted{centre.x, centre.y + height, centre.z};
    auto outer = ProjectAll(Blob(lifted, radius, 0.0f, 0));
    auto inner = ProjectAll(Blob(lifted, radius * 0.72f, 0.0f, 0));
    auto core = ProjectAll(Blob(lifted, radius * 0.22f, 0.0f, 0));
    Box box = BoxAround(outer, 24.0f);
    canvas_.Glow(box, palette::kAccent, 0.35f * alpha, 18.0f,
                 [&](Vec2 p) { return SdPolygon(p, outer); });
    canvas_.Polygon(outer, palette::kScreen, 0.6f * alpha);
    // Distances are negative inside a shape, so the larger of outer and negated inner keeps what
    // is inside one and outside the other. A pixel 2 px inside the inner circle gives +2 and is
    // left out, which makes the ring.
    canvas_.Fill(box, palette::kAccent, alpha,
                 [&](Vec2 p) { return std::max(SdPolygon(p, outer), -SdPolygon(p, inner)); });
    canvas_.Polygon(core, palette::kWhite, 0.85f * alpha);
}

void Stage::Phone(Vec2 centre, float size, float tilt, float alpha) {
    // Tipping toward the floor shortens the phone and turns its screen away.
    float squash = 1.0f - 0.62f * tilt;
    Vec2 body{size * 0.5f, size * squash};
    float radius = size * 0.09f;
    // The box is twice the phone's size, leaving room around the body for the lowered shadow and
    // its glow. SdRoundRect is given half the body size, RoundRect the full size.
    canvas_.Glow({centre.x - body.x, centre.y - body.y, centre.x + body.x, centre.y + body.y},
                 palette::kShadow, 0.35f * alpha, 16.0f, [&](Vec2 p) {
                     return SdRoundRect(p, centre + Vec2{0, 6}, body * 0.5f, radius);
                 });
    canvas_.RoundRect(centre, body, radius, palette::kPhone, alpha);
    // The top and bottom borders shrink with the tilt but the side borders don't. At size 140 the
    // screen goes from 60 x 118 px upright to 60 x 45 px at full tilt.
    Vec2 screen{body.x - size * 0.07f, body.y - size * 0.16f * squash};
    canvas_.RoundRect(centre, screen, radius * 0.6f,
                      Mix(palette::kScreen, palette::kPhone, tilt * 0.35f), alpha);
    // Speaker slot on top, lens dot once the back shows.
    canvas_.Line(centre + Vec2{-size * 0.08f, -body.y * 0.5f + size * 0.045f * squash},
                 centre + Vec2{size * 0.08f, -body.y * 0.5f + size * 0.045f * squash},
                 size * 0.025f, palette::kScreen, alpha * (1.0f - tilt));
    canvas_.Circle(centre + Vec2{-body.x * 0.28f, -body.y * 0.32f}, size * 0.045f, palette::kScreen,
                   alpha * tilt);
}

void Stage::ViewCone(Vec2 from, Vec3 spot, float radius, float alpha) {
    // The cone is a flat triangle from a pixel position to the spot's left and right edges, so it
    // meets the ring drawn next.
    Vec2 left = Project({spot.x - radius, 0, spot.z});
    Vec2 right = Project({spot.x + radius, 0, spot.z});
    canvas_.Polygon({from, right, left}, palette::kAccent, 0.12f * alpha);
    auto ring = ProjectAll(Blob(spot, radius, 0.0f, 0));
    canvas_.Polygon(ring, palette::kAccent, 0.18f * alpha);
    canvas_.Outline(ring, 2.0f, palette::kAccent, 0.8f * alpha);
}

void Stage::Chevron(Vec2 tip, float size, float direction, Color color, float alpha) {
    // direction: +1 points right, -1 left.
    Vec2 back{tip.x - direction * size * 0.6f, tip.y};
    canvas_.Line(tip, back + Vec2{0, -size * 0.6f}, size * 0.22f, color, alpha);
    canvas_.Line(tip, back + Vec2{0, size * 0.6f}, size * 0.22f, color, alpha);
}

void Stage::TapPulse(Vec2 centre, float phase) {
    // Callers pass a plain Span, which rests at 0 before the tap and at 1 after it; both must draw
    // nothing.
    if (phase <= 0.0f || phase >= 1.0f) return;
    float r = 10.0f + 26.0f * phase;
    // Taking 2 from the absolute distance to the circle leaves a band 4 px wide. The ring grows
    // from 10 to 36 px, and the box follows it with 2 px to spare.
    canvas_.Fill({centre.x - r - 4, centre.y - r - 4, centre.x + r + 4, centre.y + r + 4},
                 palette::kWhite, 0.8f * (1.0f - phase),
                 [&](Vec2 p) { return std::abs(SdCircle(p, centre, r)) - 2.0f; });
    canvas_.Circle(centre, 11.0f * (1.0f - 0.3f * phase), palette::kWhite,
                   0.9f * (1.0f - phase * phase));
}

void Stage::Button(Vec2 centre, Vec2 size, float highlight, float alpha) {
    canvas_.RoundRect(centre, size, size.y * 0.5f,
                      Mix(palette::kAccent, palette::kWhite, highlight), alpha);
    // A check mark stands in for the label.
    Vec2 a = centre + Vec2{-10, 0};
    // The mark's offsets are fixed pixels and don't scale with the button's size.
    Vec2 b = centre + Vec2{-3, 7};
    Vec2 c = centre + Vec2{11, -8};
    canvas_.Line(a, b, 4.0f, palette::kScreen, alpha);
    canvas_.Line(b, c, 4.0f, palette::kScreen, alpha);
}
