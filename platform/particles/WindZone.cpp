#include "platform/particles/WindZone.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "platform/engine/Transform.h"

namespace {
std::vector<WindZone*>& ActiveList() {
    static std::vector<WindZone*> list;
    return list;
}
}  // namespace

glm::vec3 WindZone::ForceAt(glm::vec3 p, float t) const {
    const float pulse = 1.0f + windPulseMagnitude * std::sin(glm::two_pi<float>() * windPulseFrequency * t);
    const float strength = windMain * pulse;
    const glm::vec3 turbulence = detail::SineField(p, t, glm::vec3(0.3f, 1.7f, 2.9f)) * windTurbulence;
    if (mode == WindZoneMode::Directional) return transform()->forward() * strength + turbulence;
    const glm::vec3 away = p - transform()->position();
    const float d = glm::length(away);
    if (radius <= 0 || d >= radius) return glm::vec3(0);
    const float fade = 1.0f - d / radius;
    const glm::vec3 dir = d > 1e-6f ? away / d : glm::vec3(0);
    return (dir * strength + turbulence) * fade;
}

const std::vector<WindZone*>& WindZone::active() { return ActiveList(); }
void WindZone::OnEnable() { ActiveList().push_back(this); }
void WindZone::OnDisable() { std::erase(ActiveList(), this); }
