/*
 * Ties four optional controls to the lighting service while the panel is enabled. Values pass from
 * service to control once, in OnEnable, and from control to service on each later change, so a
 * value altered elsewhere meanwhile does not show until the panel is enabled again.
 */
#include "src/ui/LightingSettings.h"

#include "src/render/LightingManager.h"

namespace Vexo::Kestrani {

using Lighting::LightingManager;

// Controls are set without their change event: opening the panel must not move the lights
// (a slider would otherwise write back its clamped value).
void LightingSettings::OnEnable() {
    LightingManager* lighting = LightingManager::Instance();
    // Must be read before the next line overwrites the flag, since OnDisable puts this value back.
    lastForceUpdateMode = lighting->forceUpdate;
    lighting->forceUpdate = true;
    if (Slider* s = lightIntensitySlider.get()) {
        // The listener captures neither the panel nor the service pointer; it looks the service up
        // at each change.
        s->onValueChanged.AddListener(
            [](float v) { LightingManager::Instance()->globalIntensityMultiplier = v; });
        s->SetValueWithoutNotify(lighting->globalIntensityMultiplier);
    }
    if (Slider* s = reflectionIntensitySlider.get()) {
        s->onValueChanged.AddListener(
            [](float v) { LightingManager::Instance()->ReflectionIntensityMultiplier = v; });
        s->SetValueWithoutNotify(lighting->ReflectionIntensityMultiplier);
    }
    if (Toggle* t = useARLightToggle.get()) {
        t->onValueChanged.AddListener(
            [](bool on) { LightingManager::Instance()->useLightAREstimation = on; });
        t->SetIsOnWithoutNotify(lighting->useLightAREstimation);
    }
    if (Toggle* t = useDyanaliccShadows.get()) {
        t->onValueChanged.AddListener(
            [](bool on) { LightingManager::Instance()->SetMainLightShadows(on); });
        t->SetIsOnWithoutNotify(lighting->DynamicShadows());
    }
}

// The service may already be gone when the scene closes.
void LightingSettings::OnDisable() {
    if (LightingManager* lighting = LightingManager::Existing())
        lighting->forceUpdate = lastForceUpdateMode;
    // OnEnable adds the listeners afresh each time, so any left on would run twice per change
    // after a reopening.
    if (Slider* s = lightIntensitySlider.get()) s->onValueChanged.RemoveAllListeners();
    if (Slider* s = reflectionIntensitySlider.get()) s->onValueChanged.RemoveAllListeners();
    if (Toggle* t = useARLightToggle.get()) t->onValueChanged.RemoveAllListeners();
    if (Toggle* t = useDyanaliccShadows.get()) t->onValueChanged.RemoveAllListeners();
}

}  // namespace Vexo::Kestrani
