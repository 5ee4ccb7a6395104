/*
 * Pairs a set of per-time-of-day values with a flow that holds one such set for day, one for
 * night, and the scene objects they are applied to. SetDayTimeConfig picks a set and writes it to
 * those objects. Each class lists its members by name in Fields, so a visitor can walk them.
 */
#pragma once
// Scene 3's flow: the shared story flow plus its day or night look — dust by day or fireflies
// by night, the ambient loop, the secondary light, the fog and the water's reflection.
#include "platform/audio/AudioClip.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/RendererComponent.h"
#include "src/experience/SceneFlowManagerSC2.h"

namespace Vexo::Kestrani {

class SceneConfigSC3 : public Behaviour {
public:
    Ref<HeightFogConfig> fogConfig;
    // Expected to be one of the flow's two particle systems, since those are the ones switched off
    // before this one is switched on.
    Ref<ParticleSystem> Particles;
    // Null means the switch makes no call to the audio controller.
    std::shared_ptr<const AudioClip> EnvironmentAudio;
    float ReflectIntensity = 0;
    Ref<Transform> SecundaryLightTransform;
    float SecundaryLightAngle = 120;
    float SecundaryLightIntensity = 1.5f;

    template <class V>
    void Fields(V& v) {
        v("fogConfig", fogConfig);
        v("Particles", Particles);
        v("EnvironmentAudio", EnvironmentAudio);
        v("ReflectIntensity", ReflectIntensity);
        v("SecundaryLightTransform", SecundaryLightTransform);
        v("SecundaryLightAngle", SecundaryLightAngle);
        v("SecundaryLightIntensity", SecundaryLightIntensity);
    }
};

class SceneFlowManagerSC3 : public SceneFlowManager {
public:
    Ref<SceneConfigSC3> sceneConfigDay, sceneConfigNight;
    Ref<HeightFogController> fogController;
    Ref<ParticleSystem> ParticlesDust, ParticlesFireflies;
    Ref<Light> secundaryLight;
    Ref<RendererComponent> WaterRenderer;

    void SetDayTimeConfig(TimeType daytime) override;

    template <class V>
    void Fields(V& v) {
        // The base members are visited first, ahead of this scene's own.
        SceneFlowManager::Fields(v);
        v("sceneConfigDay", sceneConfigDay);
        v("sceneConfigNight", sceneConfigNight);
        v("fogController", fogController);
        v("ParticlesDust", ParticlesDust);
        v("ParticlesFireflies", ParticlesFireflies);
        v("secundaryLight", secundaryLight);
        v("WaterRenderer", WaterRenderer);
    }
};

}  // namespace Vexo::Kestrani
