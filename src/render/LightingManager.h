#pragma once
// Lights the virtual scene like the real room. The configuration in force (the scene's day or
// night look, else the default one) gives the authored main light, secondary lights, ambient
// colour and reflections; each camera frame's light estimate is blended in by that
// configuration's weights, without smoothing over time. Effects animate the global
// multipliers; the quality tier switches shadows and real-time reflections.
//
// Per frame: the estimate arrives through the AR camera's frame event (main light only,
// unless the configuration re-applies everything each frame); Update re-applies everything
// for forceUpdate or a RealTimeUpdate configuration. Main thread only.
#include <optional>
#include <sstream>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"
#include "platform/xr/ARCameraManager.h"
#include "src/app/Singleton.h"
#include "src/render/LightingConfig.h"
#include "src/render/TimeOfDay.h"

class Text;

namespace Vexo::Lighting {

using Kestrani::TimeType;

class LightingManager : public Util::Singleton<LightingManager> {
public:
    std::ostringstream stringBuilder;
    bool forceUpdate = false;
    bool useLightAREstimation = false;
    bool useARHarmonics = false;
    bool useARLightDirection = false;
    glm::vec4 arDebugMainColor{1};
    glm::vec3 arDebugMainLightDirection{0};
    float arDebugMainIntensity = 0;
    int nightHourStart = Kestrani::kNightHourStart;
    int nightHourEnd = Kestrani::kNightHourEnd;
    Ref<LightingConfig> overrideLightingConfig;
    Ref<LightingConfig> defaultLightingConfig;
    glm::vec4 globalColorMultiplier{1};
    float globalIntensityMultiplier = 1;
    float globalLightOffset = 0;
    Ref<Text> frameInfo;
    float ReflectionIntensityMultiplier = 1;
    glm::vec4 currentMainColor{1};
    glm::vec3 currentMainLightDirection{0};
    float currentMainIntensity = 1;
    glm::vec4 currentSecundaryColor{1};
    glm::vec4 currentAmbientColor{1};
    glm::vec4 arMainColor{1};
    glm::vec3 arMainLightDirection{0};
    float arMainIntensity = 0;
    bool frameEventSet = false;
    float brightness = 1;
    float colorTemperature = 1;
    glm::vec4 colorCorrection{1};
    bool arLightDirectionSet = false;
    std::optional<SphericalHarmonicsL2> sphericalHarmonics;

    ARCameraManager* CameraManager() const { return cameraManager.get(); }
    // Moves the frame subscription to the new camera (only while enabled).
    void SetCameraManager(ARCameraManager* value);
    LightingConfig* currentConfig() const { return currentConfig_.get(); }
    bool DynamicShadows() const { return dynamicShadows; }
    bool DynamicReflections() const { return dynamicReflections; }

    // A config other than the default one is also remembered as the override.
    void SetOverrideConfig(LightingConfig* config);
    void ResetOverrideConfig();
    void UpdateAll();
    void SetMainLightShadows(bool value);
    void SetRealtimeReflectionCubeMap(bool value);
    void UpdateReflectionCubeMap(std::shared_ptr<Cubemap> map);
    TimeType GetTimeType() const;

    // Each kills its previous run, re-applies the lights on every step and calls `done` at the
    // end.
    Tween UpdateGlobalIntensity(float target, float duration, float delay, Ease ease,
                                TweenCallback done = {});
    Tween UpdateGlobalLightOffset(float target, float duration, float delay, Ease ease,
                                  TweenCallback done = {});
    Tween UpdateGlobalColor(glm::vec4 target, float duration, float delay, Ease ease,
                            TweenCallback done = {});
    // None (and nothing killed) without a current configuration.
    Tween UpdateReflectionIntensity(float target, float duration, float delay, Ease ease,
                                    TweenCallback done = {});

    void BuildTextureInfo(std::ostringstream& builder) const;
    void LogText(const std::string& text);

    // The camera's frame handler (public for tests that feed estimates).
    void OnFrameReceived(const ARCameraFrameEventArgs& args);

    // Applies the default configuration; no registration.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("forceUpdate", forceUpdate);
        v("useLightAREstimation", useLightAREstimation);
        v("useARHarmonics", useARHarmonics);
        v("useARLightDirection", useARLightDirection);
        v("cameraManager", cameraManager);
        v("arDebugMainColor", arDebugMainColor);
        v("arDebugMainLightDirection", arDebugMainLightDirection);
        v("arDebugMainIntensity", arDebugMainIntensity);
        v("nightHourStart", nightHourStart);
        v("nightHourEnd", nightHourEnd);
        v("defaultLightingConfig", defaultLightingConfig);
        v("globalColorMultiplier", globalColorMultiplier);
        v("globalIntensityMultiplier", globalIntensityMultiplier);
        v("globalLightOffset", globalLightOffset);
        v("frameInfo", frameInfo);
        v("ReflectionIntensityMultiplier", ReflectionIntensityMultiplier);
    }

private:
    void UpdateAmbient();
    void UpdateMainLight();
    void UpdateSecundaryLights();
    void Subscribe();
    void Unsubscribe();
    float Weight(float w) const;
    float Multiplier() const { return globalIntensityMultiplier + globalLightOffset; }
    Tween Tagged(Tween t, const char* id, float delay, Ease ease, TweenCallback done);
    Tween Animate(float& value, float target, const char* id, float duration, float delay,
                  Ease ease, TweenCallback done);

    Ref<ARCameraManager> cameraManager;
    Connection frames_;
    Ref<LightingConfig> currentConfig_;
    bool dynamicShadows = true;
    bool dynamicReflections = false;
};

}  // namespace Vexo::Lighting
