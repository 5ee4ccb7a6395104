#pragma once
// What the renderer is told about lights and the environment of one frame.
#include <memory>

#include "platform/gfx/SphericalHarmonicsL2.h"

class Cubemap;

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// How much of the lighting work the lit shaders do. Low: one filtered shadow tap; Medium: four
// over the blur radius; both without environment reflections. High: the nine-tap tent and
// reflections.
enum class ShadingTier { Low = 0, Medium = 1, High = 2 };

struct LightData {
    LightType type = LightType::Directional;
    glm::vec4 color{1};
    float intensity = 1.0f;
    float range = 10.0f;           // point and spot
    float spotAngle = 30.0f;       // full cone angle, degrees
    float innerSpotAngle = 21.8f;  // where the cone starts to fade, degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;  // 0: shadows leave the light as it is, 1: they block it all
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

// A probe reflects its cube map on the objects whose centre lies in its box (the most
// important probe, then the smallest box, wins); objects outside every box reflect the
// environment's custom cube map.
struct ReflectionProbeData {
    bool enabled = true;
    float intensity = 1.0f;
    ReflectionProbeRefreshMode refreshMode = ReflectionProbeRefreshMode::OnAwake;
    glm::vec3 position{0};
    glm::vec3 size{10};
    int importance = 1;
    bool boxProjection = false;
    std::shared_ptr<Cubemap> texture;

    bool Contains(glm::vec3 p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - position), size * 0.5f));
    }
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Distance fog that the lit built-in shaders (and pack shaders through k_ApplyFog) mix in.
struct FogSettings {
    bool enabled = false;
    glm::vec4 color{0.5f, 0.5f, 0.5f, 1};
    FogMode mode = FogMode::ExponentialSquared;
    float density = 0.01f;
    float startDistance = 0;
    float endDistance = 300;
};

// The main light's shadow map: its size in texels, how far from the camera shadows reach,
// and the blur radius of soft shadows in texels.
struct ShadowSettings {
    bool enabled = true;
    int resolution = 1024;
    float distance = 20.0f;
    float softness = 1.5f;
};
