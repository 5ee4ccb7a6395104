/*
 * Switching between day and night runs the base flow's switch first, then copies one config's
 * numbers onto the snow, wind and light and hands its fog to the controller. Each target is looked
 * up and null-checked on its own, so a scene that lacks one still gets the rest.
 */
#include "src/experience/SceneFlowManagerSC1.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeRegistry.h"

namespace Vexo::Kestrani {

void ApplyHeightFog(HeightFogController* fogController, HeightFogConfig* fogConfig) {
    if (fogController && fogConfig) fogController->SetHeightFogConfig(fogConfig, true);
}

void SceneFlowManagerSC1::SetDayTimeConfig(TimeType daytime) {
    SceneFlowManager::SetDayTimeConfig(daytime);
    // Only Night selects the night config; every other value falls to the day one.
    if (SceneConfigSC1* config =
            (daytime == TimeType::Night ? sceneConfigNight : sceneConfigDay).get()) {
        if (ParticleSystem* world = snowWorldPS.get()) {
            world->transform()->SetLocalPosition(config->WP_Position);
            world->emission.rateOverTime = config->WP_EmissionRateOverTime;
            world->main.simulationSpeed = config->WP_SimulationSpeed;
        }
        if (ParticleSystem* camera = snowCameraPS.get()) {
            camera->emission.rateOverTime = config->CP_EmissionRateOverTime;
            camera->main.simulationSpeed = config->CP_SimulationSpeed;
        }
        if (ObjectTransformSync* sync = snowCameraPSSync.get())
            sync->ObjectOffset = config->CP_PositionOffset;
        if (WindZone* w = wind.get()) {
            w->windMain = config->WindAmount;
            w->windTurbulence = config->WindTurbulence;
            w->windPulseMagnitude = config->WindMagnitude;
            w->windPulseFrequency = config->WindFrequency;
        }
        if (Light* light = secundaryLight.get()) light->SetEnabled(config->useSecundaryLight);
        ApplyHeightFog(fogController.get(), config->fogConfig.get());
    }
    // Runs even when no config was found, and after the values are set, so stopped snow starts
    // with the new rates. Snow that is already playing is not restarted.
    for (ParticleSystem* snow : {snowWorldPS.get(), snowCameraPS.get()})
        if (snow && !snow->isPlaying()) snow->Play();
}

}  // namespace Vexo::Kestrani
