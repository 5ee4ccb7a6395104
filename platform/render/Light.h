#pragma once
// A light on a scene object. Directional and spot lights shine along the transform's forward
// (+Z); point and spot lights reach `range` metres from its position. The brightest enabled
// directional light is the main light; a few others light each object.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/Lighting.h"

class Light final : public Behaviour {
public:
    LightType type = LightType::Directional;
    glm::vec4 color{1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone, degrees
    float innerSpotAngle = 21.8f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    float colorTemperature = 6570;  // kelvin; tints the colour when useColorTemperature is set
    bool useColorTemperature = false;
    int cullingMask = -1;

    // What the renderer gets for this light this frame.
    LightData ToData() const;

    // Enabled lights on active objects, in the order they were enabled.
    static const std::vector<Light*>& active();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("color", color);
        v("intensity", intensity);
        v("range", range);
        v("spotAngle", spotAngle);
        v("innerSpotAngle", innerSpotAngle);
        v("shadows", shadows);
        v("shadowStrength", shadowStrength);
        v("colorTemperature", colorTemperature);
        v("useColorTemperature", useColorTemperature);
        v("cullingMask", cullingMask);
    }
};
