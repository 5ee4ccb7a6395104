#pragma once
// Wind for particles: a directional zone blows along its forward axis everywhere, a spherical
// one outward from its centre, fading to nothing at `radius`. The strength at time t is
//   windMain × (1 + windPulseMagnitude × sin(2π × windPulseFrequency × t))
// plus windTurbulence × a smooth moving field in [-1, 1] on each axis. Systems with external
// forces on accelerate by it (units a second squared).
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/Behaviour.h"

enum class WindZoneMode { Directional = 0, Spherical = 1 };
namespace detail {
struct WindSample;
}

class WindZone final : public Behaviour {
public:
    WindZoneMode mode = WindZoneMode::Directional;
    float radius = 20;
    float windMain = 1;
    float windTurbulence = 1;
    float windPulseMagnitude = 0.5f;
    float windPulseFrequency = 0.01f;

    // The force at a world position and time.
    glm::vec3 ForceAt(glm::vec3 worldPosition, float time) const;
    detail::WindSample Sample(float time) const;

    static const std::vector<WindZone*>& active();
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("mode", mode);
        v("radius", radius);
        v("windMain", windMain);
        v("windTurbulence", windTurbulence);
        v("windPulseMagnitude", windPulseMagnitude);
        v("windPulseFrequency", windPulseFrequency);
    }
};

namespace detail {
// A sine good to about 0.001, a few multiplies instead of a library call (fields and wind only
// need smooth and cheap).
inline float FastSin(float x) {
    constexpr float kTwoPi = 6.28318531f, kInvTwoPi = 0.159154943f;
    x -= kTwoPi * std::nearbyint(x * kInvTwoPi);  // into [-pi, pi]
    const float y = 1.27323954f * x - 0.405284735f * x * std::abs(x);
    return 0.225f * (y * std::abs(y) - y) + y;
}

// Smooth and cheap: three sines of mixed coordinates, each in [-1, 1].
inline glm::vec3 SineField(glm::vec3 p, float t, glm::vec3 phase) {
    return {FastSin(1.7f * p.y + 2.3f * p.z + phase.x + t), FastSin(1.9f * p.z + 1.3f * p.x + phase.y + 1.1f * t),
            FastSin(2.1f * p.x + 1.5f * p.y + phase.z + 0.9f * t)};
}

// A zone's values for one step, so that each particle pays only for what varies with it.
struct WindSample {
    WindZoneMode mode;
    glm::vec3 origin, direction;
    float strength, turbulence, radius;
    glm::vec3 At(glm::vec3 p, float t) const;
};
}  // namespace detail