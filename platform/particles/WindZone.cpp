/*
 * Turns a zone's fields into accelerations at a point. Sample works out the pulse and the pose
 * once for a time, and At adds what depends on the position; ForceAt chains the two for a single
 * query. OnEnable and OnDisable keep the zone in ParticleWorld's list of winds.
 */
#include "platform/particles/WindZone.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "platform/engine/Transform.h"
#include "platform/particles/detail/ParticleWorld.h"

detail::WindSample WindZone::Sample(float t) const {
    const float pulse =
        1.0f + windPulseMagnitude * detail::FastSin(glm::two_pi<float>() * windPulseFrequency * t);
    return {
        mode,  transform()->position(), transform()->forward(), windMain * pulse, windTurbulence,
        radius};
}

glm::vec3 detail::WindSample::At(glm::vec3 p, float t) const {
    const glm::vec3 swirl =
        turbulence != 0 ? SineField(p, t, glm::vec3(0.3f, 1.7f, 2.9f)) * turbulence : glm::vec3(0);
    if (mode == WindZoneMode::Directional) return direction * strength + swirl;
    const glm::vec3 away = p - origin;
    const float d2 = glm::dot(away, away);
    // A radius of zero or less blows nowhere, which also keeps the division by radius below from
    // dividing by zero.
    if (radius <= 0 || d2 >= radius * radius) return glm::vec3(0);
    const float d = std::sqrt(d2);
    // With radius 20 and d 5 the fade is 0.75, and it weakens the swirl as well as the outward
    // push.
    const float fade = 1.0f - d / radius;
    return ((d > 1e-6f ? away / d : glm::vec3(0)) * strength + swirl) * fade;
}

glm::vec3 WindZone::ForceAt(glm::vec3 p, float t) const {
    return Sample(t).At(p, t);
}

const std::vector<WindZone*>& WindZone::active() {
    return detail::ParticleWorld::Get().winds;
}
void WindZone::OnEnable() {
    detail::ParticleWorld::Get().winds.push_back(this);
}
void WindZone::OnDisable() {
    std::erase(detail::ParticleWorld::Get().winds, this);
}
