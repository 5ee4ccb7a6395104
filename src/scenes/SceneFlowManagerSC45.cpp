/*
 * Switches two scene flows to their day or night look. Each override runs the shared
 * SceneFlowManager step first, then takes fog, ambient loop and, where there is one, the secondary
 * light from the config for that time. With no config wired, just the shared step takes effect.
 */
#include "src/scenes/SceneFlowManagerSC45.h"

#include "platform/engine/Transform.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/SceneFlowManagerSC1.h"

namespace Vexo::Kestrani {

namespace {
// A look's ambient loop on the scene's first ambient source.
void PlayAmbient(Controllers::SceneAudioController* audio, const SceneConfigSC4& config) {
    // A config without a clip leaves the source as it was.
    if (audio && config.EnvironmentAudio) audio->SetAudioClip(config.EnvironmentAudio, 0, true);
}
}  // namespace

void SceneFlowManagerSC4::SetDayTimeConfig(TimeType daytime) {
    SceneFlowManager::SetDayTimeConfig(daytime);
    if (SceneConfigSC4* config =
            (daytime == TimeType::Night ? sceneConfigNight : sceneConfigDay).get()) {
        ApplyHeightFog(fogController.get(), config->fogConfig.get());
        PlayAmbient(SceneAudioController.get(), *config);
    }
}

void SceneFlowManagerSC5::SetDayTimeConfig(TimeType daytime) {
    SceneFlowManager::SetDayTimeConfig(daytime);
    SceneConfigSC5* config = (daytime == TimeType::Night ? sceneConfigNight : sceneConfigDay).get();
    if (!config) return;
    ApplyHeightFog(fogController.get(), config->fogConfig.get());
    if (Light* light = secundaryLight.get()) {
        // The transform is a marker whose pose is copied; without one the light stays put but
        // still takes the angle and intensity.
        if (Transform* at = config->SecundaryLightTransform.get()) {
            light->transform()->SetPosition(at->position());
            light->transform()->SetRotation(at->rotation());
        }
        light->spotAngle = config->SecundaryLightAngle;
        light->intensity = config->SecundaryLightIntensity;
    }
    PlayAmbient(SceneAudioController.get(), *config);
}

}  // namespace Vexo::Kestrani
