#pragma once
// What the renderer is told about lights and the environment of one frame.
#include <memory>

#include "platform/gfx/SphericalHarmonicsL2.h"

class Cubemap;

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

struct LightData {
    LightType type = LightType::Directional;
    glm::vec4 color{1};
    float intensity = 1.0f;
    float range = 10.0f;           // point and spot
    float spotAngle = 30.0f;       // full cone angle, degrees
    float innerSpotAngle = 21.8f;  // where the cone starts to fade, degrees
    LightShadows shadows = LightShadows::None;
    // Kelvin; tints the colour only when useColorTemperature is set.
    float colorTemperature = 6570.0f;
    bool useColorTemperature = false;
    glm::vec3 position{0};
    glm::vec3 direction{0, 0, 1};  // where the light points (its forward)
    int cullingMask = ~0;

    // Colour times intensity, tinted by the temperature when asked.
    glm::vec3 FinalColor() const;
};

// RGB tint of a black body at `kelvin` (1000 K to 40000 K), about white at 6570 K.
glm::vec3 ColorFromTemperature(float kelvin);

// Same values as the usual engine's ambient modes; Skybox means "use the ambient probe".
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };

struct RenderSettings {
    AmbientMode ambientMode = AmbientMode::Flat;
    glm::vec4 ambientLight{0.212f, 0.227f, 0.259f, 1};  // Flat
    glm::vec4 ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
    glm::vec4 ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
    glm::vec4 ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
    float ambientIntensity = 1.0f;
    SphericalHarmonicsL2 ambientProbe;  // Skybox and Custom
    float reflectionIntensity = 1.0f;
    std::shared_ptr<Cubemap> customReflection;
    float reflectionBounces = 1;

    // The ambient term the shaders get, whatever the mode.
    SphericalHarmonicsL2 EffectiveAmbient() const;
};

enum class ReflectionProbeRefreshMode { OnAwake = 0, EveryFrame = 1, ViaScripting = 2 };

// Reflection probes are carried as state; the renderer reflects the custom cube map.
struct ReflectionProbeData {
    bool enabled = true;
    float intensity = 1.0f;
    ReflectionProbeRefreshMode refreshMode = ReflectionProbeRefreshMode::OnAwake;
    glm::vec3 position{0};
    glm::vec3 size{10};
    std::shared_ptr<Cubemap> texture;
};
