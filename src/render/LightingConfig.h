#pragma once
// One authored look of a scene: the main directional light, secondary lights, ambient colour,
// reflections (cube map, probes, a sky showing the cube map) and how much of the phone's light
// estimate each of them takes. The lighting manager applies the one in force.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/gfx/Cubemap.h"
#include "platform/render/Light.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"

inline constexpr glm::vec4 kWarmWhite{1, 0.981f, 0.905f, 1};

struct LightConfig {
    Ref<Light> light;
    glm::vec4 lightColor = kWarmWhite;
    float lightIntensity = 0.7f;

    template <class V>
    void Fields(V& v) {
        v("light", light);
        v("lightColor", lightColor);
        v("lightIntensity", lightIntensity);
    }
};

struct ReflectionProbeConfig {
    Ref<ReflectionProbe> ProbeComponent;
    float Intensity = 1;

    template <class V>
    void Fields(V& v) {
        v("ProbeComponent", ProbeComponent);
        v("Intensity", Intensity);
    }
};

class LightingConfig final : public Component {
public:
    bool RealTimeUpdate = false;
    float ARLightBlend = 0;
    float ARLightSecundaryBlend = 0;
    float ARReflectivityBlend = 0;
    float ARLightAmbientBias = 0.5f;
    Ref<RendererComponent> SkyRenderer;
    bool UseRealtimeReflections = false;
    std::vector<ReflectionProbeConfig> ProbeComponentConfigs;
    Ref<Light> MainLight;
    glm::vec4 MainLightColor = kWarmWhite;
    // The main light points from itself towards this object.
    Ref<Transform> MainLightColorDirectionObject;
    float MainLightIntensity = 0.7f;
    std::vector<LightConfig> SecundaryLights;
    glm::vec4 AmbientLightColor{1};
    std::shared_ptr<Cubemap> ReflectionCubeMap;
    float ReflectionIntensity = 1;

    template <class V>
    void Fields(V& v) {
        v("RealTimeUpdate", RealTimeUpdate);
        v("ARLightBlend", ARLightBlend);
        v("ARLightSecundaryBlend", ARLightSecundaryBlend);
        v("ARReflectivityBlend", ARReflectivityBlend);
        v("ARLightAmbientBias", ARLightAmbientBias);
        v("SkyRenderer", SkyRenderer);
        v("UseRealtimeReflections", UseRealtimeReflections);
        v("ProbeComponentConfigs", ProbeComponentConfigs);
        v("MainLight", MainLight);
        v("MainLightColor", MainLightColor);
        v("MainLightColorDirectionObject", MainLightColorDirectionObject);
        v("MainLightIntensity", MainLightIntensity);
        v("SecundaryLights", SecundaryLights);
        v("AmbientLightColor", AmbientLightColor);
        v("ReflectionCubeMap", ReflectionCubeMap);
        v("ReflectionIntensity", ReflectionIntensity);
    }
};
