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
// Smooth and cheap: three sines of mixed coordinates, each in [-1, 1].
inline glm::vec3 SineField(glm::vec3 p, float t, glm::vec3 phase) {
    return {std::sin(1.7f * p.y + 2.3f * p.z + phase.x + t), std::sin(1.9f * p.z + 1.3f * p.x + phase.y + 1.1f * t),
            std::sin(2.1f * p.x + 1.5f * p.y + phase.z + 0.9f * t)};
}
}  // namespace detail
