#pragma once
// A ring that zooms in from four times its size to rest, drawing the eye to a spot. Started by
// buttons or animation events set in the scene.
#include "src/ui/AnimatableUI.h"

namespace Vexo::AR {

class UserCircle : public UI::AnimatableUI {
public:
    static constexpr float kZoomedOut = 4;
    static constexpr float kZoomSeconds = 0.666f;

    float Radius = 1;  // carried for the scene, not read

    void Show() override;
    void ZoomInInstant();

    template <class V>
    void Fields(V& v) {
        v("Radius", Radius);
    }
};

}  // namespace Vexo::AR
