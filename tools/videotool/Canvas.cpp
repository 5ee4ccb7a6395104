/*
 * Paints opaque pictures in memory for the clip scripts. Each shape method works out a bounding
 * box and passes it to Fill with a distance function; Fill turns distance into coverage and calls
 * Blend. The gradients overwrite every pixel, so they belong before any shapes. Colour is kept as
 * floats without alpha, and Pixels rounds it to bytes at the end.
 */
#include "tools/videotool/Canvas.h"

#include <numbers>

Color Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f};
}

// t is not clamped, so values outside 0 to 1 run past the two colours.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Box BoxAround(const std::vector<Vec2>& points, float margin) {
    // Starts inside out, so the first point sets all four sides. With no points it stays that way,
    // and Fill's loops do not run.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 p : points) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return {box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin};
}

float SdCircle(Vec2 p, Vec2 centre, float radius) {
    return Length(p - centre) - radius;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    Vec2 pa = p - a;
    Vec2 ba = b - a;
    float len2 = Dot(ba, ba);
    // The clamp keeps the nearest point between the ends, which gives round caps. Equal ends give
    // a dot rather than a division by zero.
    float h = len2 > 0.0f ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(pa - ba * h) - halfWidth;
}

float SdRoundRect(Vec2 p, Vec2 centre, Vec2 halfSize, float radius, float angle) {
    Vec2 d = p - centre;
    // Turns the point back by the angle instead of turning the rectangle, so the rest can work
    // with upright sides. A positive angle turns the shape clockwise on screen.
    if (angle != 0.0f) {
        float c = std::cos(angle);
        float s = std::sin(angle);
        d = {c * d.x + s * d.y, -s * d.x + c * d.y};
    }
    float qx = std::abs(d.x) - halfSize.x + radius;
    float qy = std::abs(d.y) - halfSize.y + radius;
    float outside = Length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    // The first term applies outside the shrunken rectangle, the second inside it; one of them is
    // always zero. Taking off the radius then rounds the corners.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    if (v.size() < 3) return 1e9f;
    // Distances stay squared through the loop, so a single square root at the end is enough.
    float d = Dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    // j trails i and starts at the last point, so the outline closes by itself. The winding
    // direction does not matter.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float len2 = Dot(e, e);
        Vec2 b = w - e * (len2 > 0.0f ? std::clamp(Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f);
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y;
        bool c2 = p.y < v[j].y;
        bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

float SdArc(Vec2 p, Vec2 centre, float radius, float start, float sweep, float halfWidth) {
    // An arc not yet begun counts as far away, so an animation may start from a sweep of 0 and
    // draw nothing.
    if (sweep <= 0.0f) return 1e9f;
    Vec2 d = p - centre;
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    float angle = std::atan2(d.y, d.x) - start;
    // Brings the angle into one positive turn. With start at pi and p straight up, -1.5 pi becomes
    // 0.5 pi; the outer fmod brings angles that were already positive back below a full turn.
    angle = std::fmod(std::fmod(angle, kTau) + kTau, kTau);
    // Within the sweep the nearest point lies on the circle itself. A full turn skips the angle
    // test, so rounding cannot leave a seam.
    if (sweep >= kTau || angle <= sweep) return std::abs(Length(d) - radius) - halfWidth;
    // Beyond the sweep the nearer end decides, which gives the stroke round ends.
    Vec2 a = centre + Vec2{std::cos(start), std::sin(start)} * radius;
    Vec2 b = centre + Vec2{std::cos(start + sweep), std::sin(start + sweep)} * radius;
    return std::min(Length(p - a), Length(p - b)) - halfWidth;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), rgb_(static_cast<size_t>(width * height * 3), 0.0f) {}

void Canvas::VerticalGradient(Color top, Color bottom) {
    for (int y = 0; y < height_; ++y) {
        // Dividing by height - 1 makes the last row exactly `bottom`; the canvas needs at least
        // two rows for this.
        Color c = Mix(top, bottom, static_cast<float>(y) / static_cast<float>(height_ - 1));
        for (int x = 0; x < width_; ++x) {
            float* p = &rgb_[static_cast<size_t>((y * width_ + x) * 3)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
}

void Canvas::RadialGradient(Vec2 centre, float radius, Color inner, Color outer) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float t = std::clamp(
                Length(Vec2{static_cast<float>(x), static_cast<float>(y)} - centre) / radius, 0.0f,
                1.0f);
            // Eases the blend so that it flattens out at the centre and at the radius, where a
            // linear one would show an edge.
            Color c = Mix(inner, outer, t * t * (3.0f - 2.0f * t));
            float* p = &rgb_[static_cast<size_t>((y * width_ + x) * 3)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
}

void Canvas::Circle(Vec2 centre, float radius, Color color, float alpha) {
    // The extra pixel leaves room for the soft edge, which reaches half a pixel beyond the radius.
    Box box{centre.x - radius - 1, centre.y - radius - 1, centre.x + radius + 1,
            centre.y + radius + 1};
    Fill(box, color, alpha, [&](Vec2 p) { return SdCircle(p, centre, radius); });
}

void Canvas::Line(Vec2 a, Vec2 b, float width, Color color, float alpha) {
    Fill(BoxAround({a, b}, width + 1), color, alpha,
         [&](Vec2 p) { return SdSegment(p, a, b, width * 0.5f); });
}

void Canvas::RoundRect(Vec2 centre, Vec2 size, float radius, Color color, float alpha,
                       float angle) {
    // Half the diagonal covers the rectangle at any angle: 60 by 80 gives 50, plus one pixel for
    // the soft edge.
    float reach = Length(size) * 0.5f + 1.0f;
    Box box{centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach};
    Vec2 half = size * 0.5f;
    Fill(box, color, alpha, [&](Vec2 p) { return SdRoundRect(p, centre, half, radius, angle); });
}

void Canvas::Polygon(const std::vector<Vec2>& points, Color color, float alpha) {
    Fill(BoxAround(points, 1.0f), color, alpha, [&](Vec2 p) { return SdPolygon(p, points); });
}

void Canvas::Outline(const std::vector<Vec2>& points, float width, Color color, float alpha) {
    Fill(BoxAround(points, width + 1), color, alpha, [&](Vec2 p) {
        // Taking the nearest edge fills the outline as one shape, so corners where two edges
        // overlap are not blended twice when alpha is below 1.
        float d = 1e9f;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i, ++i) {
            d = std::min(d, SdSegment(p, points[j], points[i], width * 0.5f));
        }
        return d;
    });
}

// Moves each channel towards the colour by the coverage: 0.2 towards 1 at 0.25 gives 0.4. Indices
// are not checked; Fill clips them first.
void Canvas::Blend(int x, int y, Color color, float coverage) {
    float* p = &rgb_[static_cast<size_t>((y * width_ + x) * 3)];
    p[0] += (color.r - p[0]) * coverage;
    p[1] += (color.g - p[1]) * coverage;
    p[2] += (color.b - p[2]) * coverage;
}

std::vector<uint8_t> Canvas::Pixels() const {
    std::vector<uint8_t> out(static_cast<size_t>(width_ * height_ * 4));
    for (size_t i = 0, n = static_cast<size_t>(width_ * height_); i < n; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            // Clamping comes before the conversion, as a value beyond 255 would not fit the byte.
            // Rounding sends 0.5 to 128.
            float v = std::clamp(rgb_[i * 3 + c], 0.0f, 1.0f);
            out[i * 4 + c] = static_cast<uint8_t>(std::lround(v * 255.0f));
        }
        out[i * 4 + 3] = 255;
    }
    return out;
}
