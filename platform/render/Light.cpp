/*
 * Turns a light component into the plain values the renderer takes and keeps the list of enabled
 * lights. That list holds raw pointers, so a light must leave it through OnDisable() before it is
 * destroyed.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/engine/Transform.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/detail/RenderRegistry.h"

// A snapshot: position and direction are read from the transform now, so it must be taken again
// after the object moves.
LightData Light::ToData() const {
    LightData d;
    d.type = type;
    d.color = color;
    d.intensity = intensity;
    d.range = range;
    d.spotAngle = spotAngle;
    d.innerSpotAngle = innerSpotAngle;
    d.shadows = shadows;
    d.shadowStrength = shadowStrength;
    d.colorTemperature = colorTemperature;
    d.useColorTemperature = useColorTemperature;
    d.position = transform()->position();
    d.direction = transform()->forward();
    d.cullingMask = cullingMask;
    return d;
}

const std::vector<Light*>& Light::active() {
    return detail::RenderRegistry::Find().lights;
}

void Light::OnEnable() {
    detail::RenderRegistry::Get().lights.push_back(this);
    SceneRenderer::EnsureHooked();
}

void Light::OnDisable() {
    std::erase(detail::RenderRegistry::Get().lights, this);
}
