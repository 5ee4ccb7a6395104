#pragma once
// Order-2 spherical harmonics (9 coefficients per colour channel) for ambient light.
// Basis order: 1, y, z, x, xy, yz, 3z^2 - 1, xz, x^2 - y^2 (real SH, standard constants).
// Evaluate(n) is the light a surface facing n receives; shaders use the same sum (k_ShadeSH).
#include <array>
#include <glm/glm.hpp>

struct SphericalHarmonicsL2 {
    std::array<std::array<float, 9>, 3> coefficients{};  // [channel][coefficient]

    float& operator()(int channel, int coefficient) { return coefficients[channel][coefficient]; }
    float operator()(int channel, int coefficient) const {
        return coefficients[channel][coefficient];
    }

    void Clear() { coefficients = {}; }
    // The same light from every direction.
    void AddAmbientLight(glm::vec3 color);
    // A distant light along `towardsLight`, already convolved for diffuse surfaces.
    void AddDirectionalLight(glm::vec3 towardsLight, glm::vec3 color, float intensity);
    glm::vec3 Evaluate(glm::vec3 normal) const;

    static std::array<float, 9> Basis(glm::vec3 n);
    bool operator==(const SphericalHarmonicsL2&) const = default;
};
