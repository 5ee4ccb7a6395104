/*
 * Draws pictures in memory from distance functions and paints, then saves them as PNG or JPEG.
 * Wash, Fill and Glow each hand Cover a coverage rule; Cover walks the pixels of the box and
 * passes colour and coverage to Blend. Blend layers each shape over what is already there, so the
 * order of the calls decides what lies on top. The picture is held premultiplied while painting,
 * and Pixels turns it back into straight colour for both file writers.
 */
#include "tools/uiart/Painter.h"

#include "tools/uiart/JpegFile.h"

#include <fstream>

#include "platform/gfx/ImageCodec.h"

glm::vec4 Hex(uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            alpha};
}

glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) {
    return a + (b - a) * t;
}

float SmoothStep(float edge0, float edge1, float x) {
    // The edges must differ, since their gap is the divisor. With edge0 above edge1 the curve
    // falls instead of rising.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

namespace {
// Needs at least one colour. With three colours and t = 0.75, x is 1.5, so the result lies halfway
// between the second and the third.
glm::vec4 Ramp(const std::vector<glm::vec4>& colors, float t) {
    if (colors.size() == 1) return colors.front();
    const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(colors.size() - 1);
    // At t = 1 x equals the last index; the cap steps back one stop so that i + 1 stays in range
    // and the fraction becomes 1.
    const size_t i = std::min(static_cast<size_t>(x), colors.size() - 2);
    // Eased between stops, so a ramp of several colours shows no creases.
    return Mix(colors[i], colors[i + 1], SmoothStep(0.0f, 1.0f, x - static_cast<float>(i)));
}
}  // namespace

Paint Flat(glm::vec4 color) {
    return [color](glm::vec2) { return color; };
}

Paint Linear(glm::vec2 a, glm::vec2 b, std::vector<glm::vec4> colors) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Projects p onto the line from a to b, so points beyond either end take that end's colour.
    // The two points must differ, as len2 is the divisor. Capturing by value lets the paint
    // outlive the arguments.
    return [=](glm::vec2 p) { return Ramp(colors, glm::dot(p - a, ab) / len2); };
}

Paint Radial(glm::vec2 centre, float radius, std::vector<glm::vec4> colors) {
    return [=](glm::vec2 p) { return Ramp(colors, glm::length(p - centre) / radius); };
}

float SdCircle(glm::vec2 p, glm::vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float SdRing(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth) {
    return std::abs(glm::length(p - centre) - radius) - halfWidth;
}

float SdSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // A segment of no length is measured as a point, which gives a round dot instead of a division
    // by zero.
    const float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h) - halfWidth;
}

float SdRoundRect(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float radius) {
    // Measures against the rectangle shrunk by the radius, then subtracts the radius again to
    // round the corners. With half size (10, 5), radius 2 and p 12 to the right of the centre, q
    // is (4, -3) and the result 4 - 2 = 2 pixels outside.
    const glm::vec2 q = glm::abs(p - centre) - halfSize + radius;
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SdPolygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Fewer than three points enclose nothing; the huge distance makes Fill paint nothing.
    if (v.size() < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const float len2 = glm::dot(e, e);
        const glm::vec2 b = w - e * (len2 > 0 ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0);
        d = std::min(d, glm::dot(b, b));
        // The lower bound includes equality and the upper one does not, so a corner level with p
        // counts for one of its two edges. Each crossing flips the sign, and an odd number means
        // inside.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

Painter::Painter(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height, glm::vec4(0)) {}

// Source-over on premultiplied values: white at half coverage on an empty pixel stores 0.5 in all
// four channels. There is no bounds check here, so x and y must already be clipped, as Cover does.
void Painter::Blend(int x, int y, glm::vec4 c, float coverage) {
    const float a = std::clamp(c.w * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    glm::vec4& d = px_[static_cast<size_t>(y) * width_ + x];
    d = glm::vec4(glm::vec3(c) * a, a) + d * (1.0f - a);
}

template <class Coverage>
void Painter::Cover(Box box, const Paint& paint, float alpha, Coverage coverage) {
    if (alpha <= 0) return;
    // Rounds the box outwards to whole pixels and clips it to the picture, so callers may pass
    // boxes that hang over the edge.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.y0)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(box.x1)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(box.y1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Shapes are sampled at pixel centres, hence the half-pixel offset.
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float c = coverage(p) * alpha;
            if (c > 0) Blend(x, y, paint(p), c);
        }
}

void Painter::Wash(const Paint& paint) {
    Wash(all(), paint);
}

void Painter::Wash(Box box, const Paint& paint) {
    Cover(box, paint, 1.0f, [](glm::vec2) { return 1.0f; });
}

void Painter::Fill(Box box, const Sdf& sdf, const Paint& paint, float alpha) {
    // Coverage is full half a pixel inside the edge, one half on it and zero half a pixel outside.
    // The box must leave room for that rim, or the edge is cut straight.
    Cover(box, paint, alpha, [&](glm::vec2 p) { return std::clamp(0.5f - sdf(p), 0.0f, 1.0f); });
}

// The squared falloff drops quickly near the shape: with softness 20, a point 10 pixels out gets
// 0.25. The box has to reach `softness` beyond the shape, or the glow ends in a hard line.
void Painter::Glow(Box box, const Sdf& sdf, const Paint& paint, float softness, float alpha) {
    Cover(box, paint, alpha, [&](glm::vec2 p) {
        const float d = sdf(p);
        if (d <= 0) return 1.0f;
        const float t = 1.0f - std::clamp(d / softness, 0.0f, 1.0f);
        return t * t;
    });
}

std::vector<uint8_t> Painter::Pixels() const {
    std::vector<glm::vec4> straight(px_.size(), glm::vec4(0));
    for (size_t i = 0; i < px_.size(); ++i)
        if (px_[i].w > 1e-5f) straight[i] = glm::vec4(glm::vec3(px_[i]) / px_[i].w, px_[i].w);
    // Two rounds of spreading colour outwards cover what bilinear filtering can reach.
    for (int round = 0; round < 2; ++round) {
        // Each round reads the old picture and writes to a copy; working in place would drag
        // colour along in scan order.
        std::vector<glm::vec4> next = straight;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const size_t i = static_cast<size_t>(y) * width_ + x;
                if (straight[i].w > 1e-5f || straight[i] != glm::vec4(0)) continue;
                glm::vec3 sum(0);
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                        const glm::vec4 c = straight[static_cast<size_t>(ny) * width_ + nx];
                        // Neighbours still without colour are left out of the average, which they
                        // would otherwise darken. Opaque black has alpha 1 and does count.
                        if (c == glm::vec4(0)) continue;
                        sum += glm::vec3(c);
                        ++n;
                    }
                // Alpha stays 0, so the borrowed colour is not visible by itself.
                if (n) next[i] = glm::vec4(sum / static_cast<float>(n), 0);
            }
        straight = std::move(next);
    }
    std::vector<uint8_t> out(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i)
        for (int k = 0; k < 4; ++k)
            out[i * 4 + k] =
                static_cast<uint8_t>(std::lround(std::clamp(straight[i][k], 0.0f, 1.0f) * 255));
    return out;
}

bool Painter::Write(const std::string& path, std::string& error) const {
    // The match is case-sensitive and needs a name before the extension; ".JPG" goes to the PNG
    // writer.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0)
        return WriteJpeg(path, Pixels(), width_, height_, 92, error);
    return WritePng(path, error);
}

bool Painter::WritePng(const std::string& path, std::string& error) const {
    const std::vector<uint8_t> rgba = Pixels();
    bool opaque = true;
    // Stops at the first pixel that is not fully opaque. The test uses rounded bytes, so an alpha
    // of 0.999 counts as opaque.
    for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
    std::vector<uint8_t> png = ImageCodec::EncodePng(rgba.data(), width_, height_, !opaque, &error);
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A stream that could not be opened is still in a failed state here, so that case is reported
    // too.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
