#pragma once
// The testers' lighting panel: sliders and switches that write straight into the lighting
// service while the panel is open. It keeps the service re-applying the lights every frame
// meanwhile, so each change shows at once, and hands the previous setting back on close.
#include "platform/engine/Behaviour.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace Vexo::Kestrani {

class LightingSettings : public Behaviour {
public:
    Ref<Slider> lightIntensitySlider;
    Ref<Slider> reflectionIntensitySlider;
    Ref<Toggle> useARLightToggle;
    Ref<Toggle> useDyanaliccShadows;
    bool lastForceUpdateMode = false;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("lightIntensitySlider", lightIntensitySlider);
        v("reflectionIntensitySlider", reflectionIntensitySlider);
        v("useARLightToggle", useARLightToggle);
        v("useDyanaliccShadows", useDyanaliccShadows);
    }
};

}  // namespace Vexo::Kestrani
