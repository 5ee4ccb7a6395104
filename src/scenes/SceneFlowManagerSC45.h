#pragma once
// The campfire's and the cliff's flows: the shared story flow plus, per time of day, the
// height fog, the ambient loop and (on the cliff) where the secondary light stands.
#include "platform/audio/AudioClip.h"
#include "platform/engine/Json.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "src/experience/SceneFlowManagerSC1.h"

namespace Vexo::Kestrani {

// `Particles` travels with the look but is left to the scene's own controllers.
class SceneConfigSC4 : public Behaviour {
public:
    Ref<HeightFogConfig> fogConfig;
    Ref<ParticleSystem> Particles;
    std::shared_ptr<const AudioClip> EnvironmentAudio;

    template <class V>
    void Fields(V& v) {
        v("fogConfig", fogConfig);
        v("Particles", Particles);
        v("EnvironmentAudio", EnvironmentAudio);
    }
};

class SceneConfigSC5 : public SceneConfigSC4 {
public:
    Ref<Transform> SecundaryLightTransform;
    float SecundaryLightAngle = 120;
    float SecundaryLightIntensity = 1.5f;

    template <class V>
    void Fields(V& v) {
        SceneConfigSC4::Fields(v);
        v("SecundaryLightTransform", SecundaryLightTransform);
        v("SecundaryLightAngle", SecundaryLightAngle);
        v("SecundaryLightIntensity", SecundaryLightIntensity);
    }
};

class SceneFlowManagerSC4 : public SceneFlowManager {
public:
    Ref<SceneConfigSC4> sceneConfigDay, sceneConfigNight;
    Ref<HeightFogController> fogController;

    void SetDayTimeConfig(TimeType daytime) override;

    template <class V>
    void Fields(V& v) {
        SceneFlowManager::Fields(v);
        v("sceneConfigDay", sceneConfigDay);
        v("sceneConfigNight", sceneConfigNight);
        v("fogController", fogController);
    }
};

class SceneFlowManagerSC5 : public SceneFlowManager {
public:
    Ref<SceneConfigSC5> sceneConfigDay, sceneConfigNight;
    Ref<HeightFogController> fogController;
    Ref<Light> secundaryLight;

    void SetDayTimeConfig(TimeType daytime) override;

    template <class V>
    void Fields(V& v) {
        SceneFlowManager::Fields(v);
        v("sceneConfigDay", sceneConfigDay);
        v("sceneConfigNight", sceneConfigNight);
        v("fogController", fogController);
        v("secundaryLight", secundaryLight);
    }
};

}  // namespace Vexo::Kestrani
