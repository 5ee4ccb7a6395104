/*
 * Applies a day or night look in a fixed order: both particle objects off, then the chosen
 * config's fog, light, particles, sound and water reflection. The fog and light steps reuse the
 * helpers of scenes 1 and 2.
 */
#include "src/experience/SceneFlowManagerSC3.h"

#include "platform/engine/GameObject.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/SwarmParticleController.h"

namespace Vexo::Kestrani {

void SceneFlowManagerSC3::SetDayTimeConfig(TimeType daytime) {
    SceneFlowManager::SetDayTimeConfig(daytime);
    // This comes before the config check, so a missing config leaves both off.
    for (ParticleSystem* p : {ParticlesDust.get(), ParticlesFireflies.get()})
        if (p) p->gameObject()->SetActive(false);
    SceneConfigSC3* config = (daytime == TimeType::Night ? sceneConfigNight : sceneConfigDay).get();
    if (!config) return;
    ApplyHeightFog(fogController.get(), config->fogConfig.get());
    PlaceSecondaryLight(secundaryLight.get(), config->SecundaryLightTransform.get(),
                        config->SecundaryLightAngle, config->SecundaryLightIntensity);
    if (ParticleSystem* p = config->Particles.get()) p->gameObject()->SetActive(true);
    if (config->EnvironmentAudio)
        if (auto* audio = SceneAudioController.get())
            audio->SetAudioClip(config->EnvironmentAudio, 0, true);
    // SecondMaterial gives null for a missing renderer or fewer than two materials, and the
    // reflection is then left alone.
    if (auto water = SecondMaterial(WaterRenderer.get()))
        water->SetFloat("_ReflectIntensity", config->ReflectIntensity);
}

}  // namespace Vexo::Kestrani
