#pragma once
// A scene's render-resolution profile: the ratio of the native display size it renders at and,
// with RealtimeUpdate, the range the graphics manager may lower it to while the frame rate is
// low, checked every UpdateTime seconds.
#include "platform/engine/Component.h"

class GraphicsConfig final : public Component {
public:
    bool RealtimeUpdate = false;
    float MinScreenResolutionRatio = 0.55f;
    float MaxScreenResolutionRatio = 0.55f;
    float UpdateTime = 0.1f;  // seconds

    template <class V>
    void Fields(V& v) {
        v("RealtimeUpdate", RealtimeUpdate);
        v("MinScreenResolutionRatio", MinScreenResolutionRatio);
        v("MaxScreenResolutionRatio", MaxScreenResolutionRatio);
        v("UpdateTime", UpdateTime);
    }
};
