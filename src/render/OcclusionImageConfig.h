#pragma once
// How strongly and how far real surfaces hide the virtual scene. Each scene pack carries a day
// and a night instance; the occlusion effect falls back to its own default one.
#include "platform/engine/Component.h"

class OcclusionImageConfig final : public Component {
public:
    bool OcclusionEnabled = true;
    float BlurSize = 20;
    int BlurDownsample = 2;
    float OcclusionTransparency = 1;
    float OcclusionOffset = 0.08f;  // metres
    float OcclusionFadeVelocity = 4;
    float TransitionSize = 0.1f;
    float MaximumOcclusionDistance = 4;               // metres
    float MaximumOcclusionDistanceTransition = 0.3f;  // metres

    template <class V>
    void Fields(V& v) {
        v("OcclusionEnabled", OcclusionEnabled);
        v("BlurSize", BlurSize);
        v("BlurDownsample", BlurDownsample);
        v("OcclusionTransparency", OcclusionTransparency);
        v("OcclusionOffset", OcclusionOffset);
        v("OcclusionFadeVelocity", OcclusionFadeVelocity);
        v("TransitionSize", TransitionSize);
        v("MaximumOcclusionDistance", MaximumOcclusionDistance);
        v("MaximumOcclusionDistanceTransition", MaximumOcclusionDistanceTransition);
    }
};
