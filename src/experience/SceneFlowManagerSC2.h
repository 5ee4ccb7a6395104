#pragma once
// Scene 2's flow: the shared story flow plus its day or night look — the flicker range of the
// fire lights and of their glow on the ground, the secondary light's place, cone and strength,
// and the height fog.
#include "platform/engine/Json.h"
#include "platform/render/Light.h"
#include "src/experience/SceneFlowManagerSC1.h"
#include "src/render/LightEffects.h"

namespace Vexo::Kestrani {

// Scene 2's values for one time of day.
class SceneConfigSC2 : public Behaviour {
public:
    Ref<HeightFogConfig> fogConfig;
    float LightInstensityMin = 1;
    float LightInstensityMax = 2;
    float GroundLightInstensityMin = 1;
    float GroundLightInstensityMax = 2;
    Ref<Transform> SecundaryLightTransform;
    float SecundaryLightAngle = 120;
    float SecundaryLightIntensity = 1.5f;

    template <class V>
    void Fields(V& v) {
        v("fogConfig", fogConfig);
        v("LightInstensityMin", LightInstensityMin);
        v("LightInstensityMax", LightInstensityMax);
        v("GroundLightInstensityMin", GroundLightInstensityMin);
        v("GroundLightInstensityMax", GroundLightInstensityMax);
        v("SecundaryLightTransform", SecundaryLightTransform);
        v("SecundaryLightAngle", SecundaryLightAngle);
        v("SecundaryLightIntensity", SecundaryLightIntensity);
    }
};

// The secondary light takes the place and turn of `at` (when set), then the cone and strength.
void PlaceSecondaryLight(Light* light, Transform* at, float angle, float intensity);

class SceneFlowManagerSC2 : public SceneFlowManager {
public:
    Ref<SceneConfigSC2> sceneConfigDay, sceneConfigNight;
    Ref<HeightFogController> fogController;
    std::vector<Ref<LightEffects>> fireLights, fireLightsGround;
    Ref<Light> secundaryLight;

    void SetDayTimeConfig(TimeType daytime) override;

    template <class V>
    void Fields(V& v) {
        SceneFlowManager::Fields(v);
        v("sceneConfigDay", sceneConfigDay);
        v("sceneConfigNight", sceneConfigNight);
        v("fogController", fogController);
        v("fireLights", fireLights);
        v("fireLightsGround", fireLightsGround);
        v("secundaryLight", secundaryLight);
    }
};

}  // namespace Vexo::Kestrani
