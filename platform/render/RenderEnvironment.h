#pragma once
// The scene's lighting environment: ambient light (flat colour, three colours or a
// spherical-harmonics probe), reflections (intensity, custom cube map) and distance fog.
// Every camera renders with these values. Main thread only; back to defaults when the world
// ends.
#include "platform/gfx/Lighting.h"

// (The values themselves are gfx's RenderSettings, hence the different name here.)
class RenderEnvironment {
public:
    // ambientMode, ambientLight, ambientProbe, reflectionIntensity, customReflection ...
    static RenderSettings& settings();
    static FogSettings& fog();
    static void Reset();
};
