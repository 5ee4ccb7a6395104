#pragma once
// Quality switches the app sets per tier. Carried as state: the desktop window keeps its own
// vertical sync, and multisampling applies only to render textures that ask for it.
// Main thread only; back to defaults when the world ends.
#include "platform/gfx/Lighting.h"

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

class QualitySettings {
public:
    static int vSyncCount();  // 0: off, 1: every vertical blank, 2: every second one
    static void SetVSyncCount(int count);
    static int antiAliasing();  // samples: 0, 2, 4 or 8
    static void SetAntiAliasing(int samples);
    // Real-time shadows of the main light (on by default; the graphics tier decides in the
    // app), the shadow map's size in texels and how far from the camera shadows reach.
    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality quality);
    static int shadowResolution();
    static void SetShadowResolution(int texels);  // 256 to 4096
    static float shadowDistance();
    static void SetShadowDistance(float metres);
    // The lighting work of the lit shaders (shadow filter, reflections); High by default.
    static ShadingTier shading();
    static void SetShading(ShadingTier tier);
    static void Reset();
};
