/*
 * Projects lights onto nine coefficients per channel and sums them back for a normal;
 * contributions add up, so their order is free.
 */
#include "platform/gfx/SphericalHarmonicsL2.h"

#include <algorithm>

std::array<float, 9> SphericalHarmonicsL2::Basis(glm::vec3 n) {
    return {0.282095f,
            0.488603f * n.y,
            0.488603f * n.z,
            0.488603f * n.x,
            1.092548f * n.x * n.y,
            1.092548f * n.y * n.z,
            0.315392f * (3.0f * n.z * n.z - 1.0f),
            1.092548f * n.x * n.z,
            0.546274f * (n.x * n.x - n.y * n.y)};
}

void SphericalHarmonicsL2::AddAmbientLight(glm::vec3 color) {
    // Dividing by the constant basis term cancels it in Evaluate: 0.5 is stored as about 1.77, and
    // 1.77 * 0.282095 gives 0.5 back.
    for (int c = 0; c < 3; ++c) coefficients[c][0] += color[c] / 0.282095f;
}

void SphericalHarmonicsL2::AddDirectionalLight(glm::vec3 towardsLight, glm::vec3 color,
                                               float intensity) {
    // A zero direction can't be normalised and would put NaN in the coefficients.
    if (glm::length(towardsLight) < 1e-6f) return;
    auto y = Basis(glm::normalize(towardsLight));
    // Cosine-lobe convolution per band (pi, 2pi/3, pi/4), divided by pi for radiance.
    const float band[9] = {1.0f, 2.0f / 3, 2.0f / 3, 2.0f / 3, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 9; ++i) coefficients[c][i] += color[c] * intensity * y[i] * band[i];
}

glm::vec3 SphericalHarmonicsL2::Evaluate(glm::vec3 normal) const {
    // The normal is used as given, so it must have unit length.
    auto y = Basis(normal);
    glm::vec3 r(0);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 9; ++i) r[c] += coefficients[c][i] * y[i];
    // The nine-term sum can dip below zero for normals turned away from a light.
    return glm::max(r, glm::vec3(0));
}
