#pragma once
// The scene's lighting environment: ambient light (flat colour, three colours or a
// spherical-harmonics probe), reflections (intensity, custom cube map) and fog switches.
// Every camera renders with these values. Fog is carried as state; no built-in shader reads
// it. Main thread only; back to defaults when the world ends.
#include "platform/gfx/Lighting.h"

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct FogSettings {
    bool enabled = false;
    glm::vec4 color{0.5f, 0.5f, 0.5f, 1};
    FogMode mode = FogMode::ExponentialSquared;
    float density = 0.01f;
    float startDistance = 0;
    float endDistance = 300;
};

// (The values themselves are gfx's RenderSettings, hence the different name here.)
class RenderEnvironment {
public:
    // ambientMode, ambientLight, ambientProbe, reflectionIntensity, customReflection ...
    static RenderSettings& settings();
    static FogSettings& fog();
    static void Reset();
};
