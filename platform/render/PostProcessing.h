#pragma once
// The post-processing switches (anti-aliasing, bloom, grain). They apply to the main camera's
// image, wherever it renders to. Main thread only; back to defaults when the world ends.
#include "platform/gfx/PostProcessSettings.h"

class PostProcessing {
public:
    static PostProcessSettings& settings();
    static void Reset();
};
