/*
 * Moves floor points between (x, z) pairs and 3D and tests them against polygons, while Lerp reads
 * a single vec2 as a range.
 */
#include "src/ui/VectorExtensions.h"

#include <algorithm>

#include "platform/engine/Transform.h"

float Vector2Extensions::Lerp(glm::vec2 v, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return v.x + (v.y - v.x) * t;
}

bool Vector2Extensions::IsContainedInPolygon(glm::vec2 p, const std::vector<glm::vec2>& polygon) {
    if (polygon.size() < 3) return false;
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is tested too.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        glm::vec2 a = polygon[i], b = polygon[j];
        // The half-open y test skips horizontal edges, so the division never meets a zero. For the
        // edge (4, 0) to (4, 4) and p (1, 2) the crossing is at x = 4, right of p, and inside
        // flips.
        if (((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y)) &&
            p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

std::vector<glm::vec3> Vector2Extensions::AddYComponent(const std::vector<glm::vec2>& points,
                                                        float y) {
    std::vector<glm::vec3> out;
    out.reserve(points.size());
    for (glm::vec2 p : points) out.emplace_back(p.x, y, p.y);
    return out;
}

std::vector<glm::vec2> Vector2Extensions::ToWorldSpace(const std::vector<glm::vec2>& points,
                                                       const Transform* parent) {
    std::vector<glm::vec2> out;
    out.reserve(points.size());
    for (glm::vec2 p : points) {
        // A null parent means the points are already in world space. The world height is dropped
        // from the result.
        glm::vec3 w = parent ? parent->TransformPoint({p.x, 0, p.y}) : glm::vec3(p.x, 0, p.y);
        out.emplace_back(w.x, w.z);
    }
    return out;
}

std::vector<glm::vec2> Vector3Extensions::xz(const std::vector<glm::vec3>& vs) {
    std::vector<glm::vec2> out;
    out.reserve(vs.size());
    for (glm::vec3 v : vs) out.push_back(xz(v));
    return out;
}

std::vector<glm::vec3> Vector3Extensions::Offset(const std::vector<glm::vec3>& vs, glm::vec3 o) {
    std::vector<glm::vec3> out = vs;
    for (glm::vec3& v : out) v += o;
    return out;
}
