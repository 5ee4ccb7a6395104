#pragma once
// Small vector helpers for plane geometry (points on the floor are (x, z) pairs).
#include <glm/glm.hpp>
#include <vector>

class Transform;

class Vector2Extensions {
public:
    static float Area(glm::vec2 v) { return v.x * v.y; }
    // From v.x to v.y, t clamped to 0..1.
    static float Lerp(glm::vec2 v, float t);
    static bool Contains(glm::vec2 v, float value) { return v.x <= value && value <= v.y; }
    // Even-odd crossing test; points on a lower edge are inside, on an upper edge outside.
    static bool IsContainedInPolygon(glm::vec2 p, const std::vector<glm::vec2>& polygon);
    static std::vector<glm::vec3> AddYComponent(const std::vector<glm::vec2>& points, float y);
    // Each (x, z) is the local point (x, 0, z) of `parent`, returned as its world (x, z).
    static std::vector<glm::vec2> ToWorldSpace(const std::vector<glm::vec2>& points,
                                               const Transform* parent);
};

class Vector3Extensions {
public:
    static glm::vec2 xz(glm::vec3 v) { return {v.x, v.z}; }
    static std::vector<glm::vec2> xz(const std::vector<glm::vec3>& vs);
    static std::vector<glm::vec3> Offset(const std::vector<glm::vec3>& vs, glm::vec3 o);
};
