#pragma once
// Axis-aligned box by centre and half size.
#include <glm/glm.hpp>

struct Bounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(glm::vec3 lo, glm::vec3 hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    // The box around this one after the transform (for culling and sorting in world space).
    Bounds Transformed(const glm::mat4& m) const {
        glm::vec3 c = glm::vec3(m * glm::vec4(center, 1));
        glm::mat3 a = glm::mat3(m);
        glm::vec3 e(0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += glm::abs(a[j][i]) * extents[j];
        return {c, e};
    }
};
