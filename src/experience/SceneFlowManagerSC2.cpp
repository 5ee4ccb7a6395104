/*
 * Applies a day or night look by copying the chosen config's flicker ranges to two lists of
 * lights, then its fog, then the secondary light's pose and strength. Without a config, nothing
 * changes beyond what the base flow does. PlaceSecondaryLight is a free function because scene 3's
 * flow uses it too.
 */
#include "src/experience/SceneFlowManagerSC2.h"

#include "platform/engine/Transform.h"

namespace Vexo::Kestrani {

void PlaceSecondaryLight(Light* light, Transform* at, float angle, float intensity) {
    if (!light) return;
    // With no place given, the light keeps its current pose but still takes the angle and
    // intensity below.
    if (at) {
        light->transform()->SetPosition(at->position());
        light->transform()->SetRotation(at->rotation());
    }
    light->spotAngle = angle;
    light->intensity = intensity;
}

void SceneFlowManagerSC2::SetDayTimeConfig(TimeType daytime) {
    SceneFlowManager::SetDayTimeConfig(daytime);
    SceneConfigSC2* config = (daytime == TimeType::Night ? sceneConfigNight : sceneConfigDay).get();
    if (!config) return;
    for (const Ref<LightEffects>& fire : fireLights)
        if (LightEffects* l = fire.get()) {
            l->LightInstensityMin = config->LightInstensityMin;
            l->LightInstensityMax = config->LightInstensityMax;
        }
    for (const Ref<LightEffects>& glow : fireLightsGround)
        if (LightEffects* l = glow.get()) {
            l->LightInstensityMin = config->GroundLightInstensityMin;
            l->LightInstensityMax = config->GroundLightInstensityMax;
        }
    ApplyHeightFog(fogController.get(), config->fogConfig.get());
    PlaceSecondaryLight(secundaryLight.get(), config->SecundaryLightTransform.get(),
                        config->SecundaryLightAngle, config->SecundaryLightIntensity);
}

}  // namespace Vexo::Kestrani
