#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A small software canvas for the clip scripts: shapes are signed distance functions, so every
// edge is anti-aliased the same way.

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};
inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
inline float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float Length(Vec2 a) {
    return std::sqrt(Dot(a, a));
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};
Color Hex(uint32_t rgb);
Color Mix(Color a, Color b, float t);

// The bounding box a shape is evaluated in, in pixels.
struct Box {
    float x0, y0, x1, y1;
};
Box BoxAround(const std::vector<Vec2>& points, float margin);

// Distances in pixels: negative inside, positive outside.
float SdCircle(Vec2 p, Vec2 centre, float radius);
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth);
float SdRoundRect(Vec2 p, Vec2 centre, Vec2 halfSize, float radius, float angle = 0.0f);
float SdPolygon(Vec2 p, const std::vector<Vec2>& points);
// A stroked arc from angle `start` through `sweep` radians (screen angles, y down).
float SdArc(Vec2 p, Vec2 centre, float radius, float start, float sweep, float halfWidth);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void VerticalGradient(Color top, Color bottom);
    void RadialGradient(Vec2 centre, float radius, Color inner, Color outer);

    // Blends `color` wherever sdf(p) < 0, with a one-pixel soft edge; `alpha` scales it all.
    template <class Sdf>
    void Fill(Box box, Color color, float alpha, Sdf sdf) {
        if (alpha <= 0.0f) return;
        int x0 = std::max(0, static_cast<int>(std::floor(box.x0)));
        int y0 = std::max(0, static_cast<int>(std::floor(box.y0)));
        int x1 = std::min(width_, static_cast<int>(std::ceil(box.x1)));
        int y1 = std::min(height_, static_cast<int>(std::ceil(box.y1)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                float d = sdf(Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                float coverage = std::clamp(0.5f - d, 0.0f, 1.0f) * alpha;
                if (coverage > 0.0f) Blend(x, y, color, coverage);
            }
        }
    }
    // Like Fill, with the coverage fading out over `softness` pixels: glows and shadows.
    template <class Sdf>
    void Glow(Box box, Color color, float alpha, float softness, Sdf sdf) {
        Fill(box, color, alpha, [&](Vec2 p) {
            float d = sdf(p);
            // Maps 0..softness outside the shape onto a smooth falloff.
            float t = std::clamp(d / softness, 0.0f, 1.0f);
            return d <= 0.0f ? -1.0f : 0.5f - (1.0f - t) * (1.0f - t);
        });
    }

    void Circle(Vec2 centre, float radius, Color color, float alpha = 1.0f);
    void Line(Vec2 a, Vec2 b, float width, Color color, float alpha = 1.0f);
    void RoundRect(Vec2 centre, Vec2 size, float radius, Color color, float alpha = 1.0f,
                   float angle = 0.0f);
    void Polygon(const std::vector<Vec2>& points, Color color, float alpha = 1.0f);
    void Outline(const std::vector<Vec2>& points, float width, Color color, float alpha = 1.0f);

    // RGBA8, rows top first, alpha 255.
    std::vector<uint8_t> Pixels() const;

private:
    void Blend(int x, int y, Color color, float coverage);

    int width_;
    int height_;
    std::vector<float> rgb_;
};
