#pragma once
// Scene 1's flow: the shared story flow plus its day or night look — two snow emitters (one
// in the world, one following the camera), the wind, a secondary light and the height fog.
#include "platform/engine/Json.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/WindZone.h"
#include "platform/render/Light.h"
#include "src/experience/SceneFlowManager.h"
#include "src/render/HeightFogController.h"
#include "src/render/LightEffects.h"

namespace Vexo::Kestrani {

// Scene 1's values for one time of day.
class SceneConfigSC1 : public Behaviour {
public:
    Ref<HeightFogConfig> fogConfig;
    glm::vec3 WP_Position{0};
    float WP_EmissionRateOverTime = 800;
    float WP_SimulationSpeed = 0.4f;
    glm::vec3 CP_PositionOffset{0};
    float CP_EmissionRateOverTime = 400;
    float CP_SimulationSpeed = 0.1f;
    float WindAmount = 0.2f;
    float WindTurbulence = 0.5f;
    float WindMagnitude = 0.2f;
    float WindFrequency = 0.2f;
    bool useSecundaryLight = false;

    template <class V>
    void Fields(V& v) {
        v("fogConfig", fogConfig);
        v("WP_Position", WP_Position);
        v("WP_EmissionRateOverTime", WP_EmissionRateOverTime);
        v("WP_SimulationSpeed", WP_SimulationSpeed);
        v("CP_PositionOffset", CP_PositionOffset);
        v("CP_EmissionRateOverTime", CP_EmissionRateOverTime);
        v("CP_SimulationSpeed", CP_SimulationSpeed);
        v("WindAmount", WindAmount);
        v("WindTurbulence", WindTurbulence);
        v("WindMagnitude", WindMagnitude);
        v("WindFrequency", WindFrequency);
        v("useSecundaryLight", useSecundaryLight);
    }
};

// Binds a look's fog to the scene's fog controller at once, when both are there; shared by
// every scene's flow.
void ApplyHeightFog(HeightFogController* fogController, HeightFogConfig* fogConfig);

class SceneFlowManagerSC1 : public SceneFlowManager {
public:
    Ref<ParticleSystem> snowWorldPS;
    Ref<ParticleSystem> snowCameraPS;
    Ref<ObjectTransformSync> snowCameraPSSync;
    Ref<SceneConfigSC1> sceneConfigDay, sceneConfigNight;
    Ref<HeightFogController> fogController;
    Ref<Light> secundaryLight;
    Ref<WindZone> wind;

    void SetDayTimeConfig(TimeType daytime) override;

    template <class V>
    void Fields(V& v) {
        SceneFlowManager::Fields(v);
        v("snowWorldPS", snowWorldPS);
        v("snowCameraPS", snowCameraPS);
        v("snowCameraPSSync", snowCameraPSSync);
        v("sceneConfigDay", sceneConfigDay);
        v("sceneConfigNight", sceneConfigNight);
        v("fogController", fogController);
        v("secundaryLight", secundaryLight);
        v("wind", wind);
    }
};

}  // namespace Vexo::Kestrani
