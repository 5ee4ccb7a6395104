/*
 * Shows one of two groups and sets the matching global ambient colours, then turns off outside
 * directional lights. Awake picks the time of day and Start applies the same choice again; the
 * lights switched off are remembered in silenced_ so that OnDestroy can switch them back on.
 */
#include "src/scenes/SceneLook.h"

#include "src/scenes/RendererShadows.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"

void SceneLook::Awake() {
    Apply(Vexo::Kestrani::GetTimeType(nightHourStart, nightHourEnd));
    Debug::Log("[SceneLook] " + gameObject()->name() + ": the " +
               (current == Vexo::Kestrani::TimeType::Night ? "night" : "day") + " look");
}

void SceneLook::Start() {
    // Reuses the stored choice, so an hour boundary between the two calls can't split them.
    Apply(current);
}

void SceneLook::Apply(Vexo::Kestrani::TimeType time) {
    current = time;
    const bool night = time == Vexo::Kestrani::TimeType::Night;
    if (Day) Day->SetActive(!night);
    if (Night) Night->SetActive(night);
    RenderSettings& env = RenderEnvironment::settings();
    env.ambientMode = AmbientMode::Trilight;
    env.ambientSkyColor = night ? nightAmbientSky : dayAmbientSky;
    env.ambientEquatorColor = night ? nightAmbientEquator : dayAmbientEquator;
    env.ambientGroundColor = night ? nightAmbientGround : dayAmbientGround;
    if (!ownsMainLight) return;
    for (Light* light : FindObjectsOfType<Light>()) {
        // Skipping disabled lights keeps a second Apply from listing a light twice, and keeps
        // OnDestroy from enabling one that was already off.
        if (light->type != LightType::Directional || !light->enabled()) continue;
        if (light->transform()->IsChildOf(transform())) continue;
        light->SetEnabled(false);
        silenced_.emplace_back(light);
    }
}

void SceneLook::OnDestroy() {
    for (auto& light : silenced_)
        if (light) light->SetEnabled(true);
    silenced_.clear();
}

void RegisterSceneTypes() {
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<SceneLook>("SceneLook");
    r.RegisterComponent<RendererShadows>("RendererShadows");
}
