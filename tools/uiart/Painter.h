#pragma once
// A small RGBA software painter for the interface artwork. Shapes are signed distance
// functions (pixels, negative inside), so every edge gets the same one-pixel anti-aliasing;
// paints give the colour at a point, so gradients and flat colours fill shapes alike.
// Coordinates run from the top-left corner, y down, as image rows do.
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Paint = std::function<glm::vec4(glm::vec2)>;  // straight (not premultiplied) RGBA
using Sdf = std::function<float(glm::vec2)>;

glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f);
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t);
float SmoothStep(float edge0, float edge1, float x);

Paint Flat(glm::vec4 color);
// Along the line from a to b; colours spaced evenly between the ends.
Paint Linear(glm::vec2 a, glm::vec2 b, std::vector<glm::vec4> colors);
Paint Radial(glm::vec2 centre, float radius, std::vector<glm::vec4> colors);

float SdCircle(glm::vec2 p, glm::vec2 centre, float radius);
float SdRing(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth);
float SdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth);
float SdRoundRect(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float radius);
float SdPolygon(glm::vec2 p, const std::vector<glm::vec2>& points);

struct Box {
    float x0, y0, x1, y1;
};

inline glm::vec4 Alpha(glm::vec4 c, float a) {
    return {c.x, c.y, c.z, a};
}

inline Box Around(glm::vec2 centre, float half) {
    return {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
}

// Deterministic scatter (stars, snow): the same artwork on every run.
struct Lcg {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

class Painter {
public:
    Painter(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Box all() const { return {0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }

    // Paints every pixel of the box (the whole picture by default) under `paint`.
    void Wash(const Paint& paint);
    void Wash(Box box, const Paint& paint);
    // Paints where sdf < 0, with a soft edge one pixel wide; `alpha` scales it all.
    void Fill(Box box, const Sdf& sdf, const Paint& paint, float alpha = 1.0f);
    // Full inside the shape, fading over `softness` pixels outside it: glows and shadows.
    void Glow(Box box, const Sdf& sdf, const Paint& paint, float softness, float alpha = 1.0f);

    // Straight RGBA8, rows top first. Transparent pixels take their neighbours' colour, so
    // filtering at a shape's edge never pulls in black.
    std::vector<uint8_t> Pixels() const;
    bool WritePng(const std::string& path, std::string& error) const;
    // By the file's name: ".jpg" as JPEG (opaque pictures), anything else as PNG.
    bool Write(const std::string& path, std::string& error) const;

private:
    void Blend(int x, int y, glm::vec4 straight, float coverage);
    template <class Coverage>
    void Cover(Box box, const Paint& paint, float alpha, Coverage coverage);

    int width_;
    int height_;
    std::vector<glm::vec4> px_;  // premultiplied
};

constexpr float kPi = 3.14159265358979f;
