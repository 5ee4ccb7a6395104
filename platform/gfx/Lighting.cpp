/*
 * Works out the colour a light contributes and the ambient light as spherical harmonics.
 * FinalColor multiplies colour, intensity and an optional temperature tint, and EffectiveAmbient
 * builds its coefficients from the chosen mode.
 */
#include "platform/gfx/Lighting.h"

#include <algorithm>
#include <cmath>

glm::vec3 ColorFromTemperature(float kelvin) {
    // Fit of the Planckian locus in sRGB, per hundred kelvin.
    const float t = std::clamp(kelvin, 1000.0f, 40000.0f) / 100.0f;
    float r, g, b;
    // Up to 6600 K red is full and blue climbs from 0; above that blue is full and the others
    // fall. At 6600 K the result is about (1, 1, 0.99), with green's slight overshoot clamped.
    if (t <= 66.0f) {
        r = 255.0f;
        g = 99.4708f * std::log(t) - 161.1196f;
        b = t <= 19.0f ? 0.0f : 138.5177f * std::log(t - 10.0f) - 305.0448f;
    } else {
        r = 329.6987f * std::pow(t - 60.0f, -0.1332f);
        g = 288.1222f * std::pow(t - 60.0f, -0.0755f);
        b = 255.0f;
    }
    return glm::clamp(glm::vec3(r, g, b) / 255.0f, 0.0f, 1.0f);
}

glm::vec3 LightData::FinalColor() const {
    glm::vec3 c = glm::vec3(color) * intensity;
    if (useColorTemperature) c *= ColorFromTemperature(colorTemperature);
    return c;
}

SphericalHarmonicsL2 RenderSettings::EffectiveAmbient() const {
    SphericalHarmonicsL2 sh;
    switch (ambientMode) {
        case AmbientMode::Skybox:
        case AmbientMode::Custom:
            // The probe is used as stored, without ambientIntensity.
            sh = ambientProbe;
            break;
        case AmbientMode::Flat:
            sh.AddAmbientLight(glm::vec3(ambientLight) * ambientIntensity);
            break;
        case AmbientMode::Trilight: {
            // Sky above, ground below, equator around: a constant plus a vertical gradient.
            glm::vec3 sky(ambientSkyColor), eq(ambientEquatorColor), ground(ambientGroundColor);
            glm::vec3 mean = (sky + 2.0f * eq + ground) * 0.25f * ambientIntensity;
            glm::vec3 slope = (sky - ground) * 0.5f * ambientIntensity;
            for (int c = 0; c < 3; ++c) {
                // Dividing by the basis constants cancels them on evaluation, leaving mean + slope
                // * y. Sky 1, equator 0.5 and ground 0 give 0.5 + 0.5y.
                sh(c, 0) = mean[c] / 0.282095f;
                sh(c, 1) = slope[c] / 0.488603f;
            }
            break;
        }
    }
    return sh;
}
