#pragma once
// The ground fog around placed content, a pass of the post-processing stack: HeightFogConfig
// holds one look's values, HeightFog is the stack's setting (switched on, and the config it
// draws), HeightFogRenderer draws it each frame with the shader "Hidden/Vexo/HeightFog" over
// the main camera's image, by height above the fog origin and distance from it, after the scene
// and before bloom and grain. Main thread only.
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Texture.h"
#include "platform/render/RenderFields.h"

class Camera;

class HeightFogConfig final : public Component {
public:
    glm::vec4 TopColor{1, 0.981f, 0.905f, 1};
    glm::vec4 BottomColor{1, 0.981f, 0.905f, 1};
    float ColorBlend = 0;
    float Intensity = 1;
    bool UseNoise = false;
    std::shared_ptr<Texture> NoiseTexture;
    float NoiseTilling = 1;
    float NoiseSpeed = 0.1f;
    float NoiseIntensity = 0.2f;
    glm::vec2 NoiseDirection{0};
    glm::vec2 NoiseDirection2{0};
    float Height = 1;
    float HeightFade = 1;
    float HeightSpread = 0.1f;
    float Radius = 1;
    float RadiusFadeMin = 0;
    float RadiusFadeMax = 1;
    float RadiusNoise = 0.1f;
    // Written by the controller every frame: the origin on screen (z: its distance in front of
    // the camera) and in the world.
    glm::vec3 ScreenPosition{0};
    glm::vec3 Position{0};

    template <class V>
    void Fields(V& v) {
        v("TopColor", TopColor);
        v("BottomColor", BottomColor);
        v("ColorBlend", ColorBlend);
        v("Intensity", Intensity);
        v("UseNoise", UseNoise);
        v("NoiseTexture", NoiseTexture);
        v("NoiseTilling", NoiseTilling);
        v("NoiseSpeed", NoiseSpeed);
        v("NoiseIntensity", NoiseIntensity);
        v("NoiseDirection", NoiseDirection);
        v("NoiseDirection2", NoiseDirection2);
        v("Height", Height);
        v("HeightFade", HeightFade);
        v("HeightSpread", HeightSpread);
        v("Radius", Radius);
        v("RadiusFadeMin", RadiusFadeMin);
        v("RadiusFadeMax", RadiusFadeMax);
        v("RadiusNoise", RadiusNoise);
    }
};

// The stack's setting: off until a controller binds a configuration.
struct HeightFog {
    bool enabled = false;
    Ref<HeightFogConfig> Config;
};

class HeightFogRenderer {
public:
    bool allSet = false;

    // Sets the shader's values from the bound configuration and keeps the pass on the camera
    // while there is one to draw; takes it off otherwise.
    void Render(Camera* camera, const HeightFog& settings);
    void Release();
    const std::shared_ptr<Material>& sheet() const { return sheet_; }

private:
    void Init();
    std::shared_ptr<Material> sheet_;
    Ref<Camera> attachedTo_;
};
