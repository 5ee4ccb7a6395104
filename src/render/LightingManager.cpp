/*
 * Works out the scene's light, ambient and reflection values and writes them to the light
 * components, the render settings and the probes. Camera frames leave their estimate in the ar
 * fields; the three update steps mix those with the authored values of the current look, scale the
 * lights and the ambient colour by the global multipliers and apply the result. Switching the look
 * and each tween step end in UpdateAll, so the common path is to change a field and then re-apply.
 * The update steps return early without a current look, which is why Awake puts the default in
 * force.
 */
#include "src/render/LightingManager.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/gfx/Material.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Text.h"

namespace Vexo::Lighting {

namespace {

std::string Show(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", f);
    return text;
}
std::string Show(glm::vec3 v) {
    return "(" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + ")";
}
std::string Show(glm::vec4 v) {
    return "RGBA(" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + ", " + Show(v.w) + ")";
}
std::string Show(const std::optional<SphericalHarmonicsL2>& sh) {
    if (!sh) return "none";
    // The first band is the ambient colour; the rest is its direction.
    return Show(glm::vec3((*sh)(0, 0), (*sh)(1, 0), (*sh)(2, 0)));
}

}  // namespace

// The default goes through the same entry point as an override, which leaves the remembered
// override alone when handed the default. With no default assigned the current look is null and
// the update steps change nothing.
void LightingManager::Awake() {
    SetOverrideConfig(defaultLightingConfig.get());
}

void LightingManager::OnEnable() {
    Subscribe();
}

void LightingManager::OnDisable() {
    Unsubscribe();
}

// Tagged gives each of this manager's tweens this object as its target, so one call reaches them
// all, whatever their ids.
void LightingManager::OnDestroy() {
    // The tweens write into this object's fields.
    TweenRunner::KillTarget(this);
}

// Does nothing while the estimate is switched off or no camera is set. Update tries again as long
// as frameEventSet is false, so a flag or camera that comes later still gets connected.
void LightingManager::Subscribe() {
    if (!useLightAREstimation || !cameraManager) return;
    frames_ = cameraManager->frameReceived.Connect(
        [this](ARCameraFrameEventArgs args) { OnFrameReceived(args); });
    frameEventSet = true;
}

void LightingManager::Unsubscribe() {
    if (!useLightAREstimation || !cameraManager) return;
    frames_.Disconnect();
    frameEventSet = false;
}

void LightingManager::SetCameraManager(ARCameraManager* value) {
    if (value == cameraManager.get()) return;
    // The old camera is let go before the reference changes, so its frames no longer feed the
    // estimate. While this component is disabled nothing is connected here; OnEnable does it
    // later.
    frames_.Disconnect();
    frameEventSet = false;
    cameraManager = value;
    if (isActiveAndEnabled()) Subscribe();
}

void LightingManager::Update() {
    if (useLightAREstimation) {
        // In the editor the arDebug values stand in for the estimate and are re-applied each
        // frame, so edits to them show at once.
        if (Application::isEditor()) {
            arMainColor = arDebugMainColor;
            arMainLightDirection = arDebugMainLightDirection;
            arMainIntensity = arDebugMainIntensity;
            UpdateAll();
        }
        if (!frameEventSet) Subscribe();
    }
    if (forceUpdate || (currentConfig_ && currentConfig_->RealTimeUpdate)) UpdateAll();
    // The testers' lighting panel shows the estimate while it is open; closed, nothing is built.
    if (Text* label = frameInfo.get(); label && label->isActiveAndEnabled()) {
        // The stream is reused from frame to frame; without emptying it the panel's text would
        // keep growing.
        stringBuilder.str({});
        BuildTextureInfo(stringBuilder);
        LogText(stringBuilder.str());
    }
}

void LightingManager::OnFrameReceived(const ARCameraFrameEventArgs& args) {
    if (!useLightAREstimation) return;
    const ARLightEstimationData& e = args.lightEstimation;
    // Main light values are taken over while the current look has a main light to receive them. A
    // value absent from a frame keeps its last reading, so a gap in the estimate causes no jump.
    if (currentConfig_ && currentConfig_->MainLight) {
        if (e.averageBrightness) brightness = *e.averageBrightness;
        if (e.averageColorTemperature) colorTemperature = *e.averageColorTemperature;
        if (e.colorCorrection) colorCorrection = *e.colorCorrection;
        if (e.mainLightDirection) {
            arMainLightDirection = *e.mainLightDirection;
            // Tells a real estimate from the zero vector the field starts with; UpdateMainLight
            // mixes the direction in after this is set.
            arLightDirectionSet = true;
        }
        if (e.mainLightColor) arMainColor = *e.mainLightColor;
        if (e.mainLightIntensityLumens) arMainIntensity = *e.mainLightIntensityLumens;
    }
    // With harmonics on, the ambient light is read from the probe in Skybox mode. The copy kept
    // here is what the info panel prints; it is cleared when a frame brings none, and the panel
    // then says "none".
    if (useARHarmonics && e.ambientSphericalHarmonics) {
        sphericalHarmonics = e.ambientSphericalHarmonics;
        RenderSettings& env = RenderEnvironment::settings();
        env.ambientMode = AmbientMode::Skybox;
        env.ambientProbe = *sphericalHarmonics;
    } else {
        sphericalHarmonics.reset();
    }
    // A RealTimeUpdate look is left out because Update re-applies it anyway, so its main light
    // isn't set twice a frame.
    if (currentConfig_ && !currentConfig_->RealTimeUpdate) UpdateMainLight();
}

// Turns an authored blend into a usable mix factor: 1.5 counts as 1 and -0.2 as 0. With the
// estimate switched off the result is 0, so each mix gives the authored value unchanged.
float LightingManager::Weight(float w) const {
    return useLightAREstimation ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

// The three steps don't read each other's results, and each checks for a current look itself, so
// this may be called with none.
void LightingManager::UpdateAll() {
    UpdateAmbient();
    UpdateMainLight();
    UpdateSecundaryLights();
}

void LightingManager::UpdateAmbient() {
    LightingConfig* c = currentConfig_.get();
    if (!c) return;
    RenderSettings& env = RenderEnvironment::settings();
    const float b = Weight(c->ARLightBlend);
    // For one channel: authored 1, estimated colour 0.8, bias 0.5 and estimated intensity 1 give
    // 0.4 for the room; at b = 0.5 the mix is 0.7. With a multiplier of 1 and an offset of 0.2 the
    // setting becomes 0.84.
    currentAmbientColor =
        glm::mix(c->AmbientLightColor, arMainColor * c->ARLightAmbientBias * arMainIntensity, b);
    env.ambientLight = currentAmbientColor * globalColorMultiplier * Multiplier();
    const float r = Weight(c->ARReflectivityBlend);
    // The strongest channel stands for the room's brightness. An estimate of (0.6, 0.8, 0.7), an
    // authored intensity of 1 and r = 0.5 give 0.9. The global light multiplier doesn't enter
    // here; reflections have their own.
    const float brightest = std::max({arMainColor.x, arMainColor.y, arMainColor.z});
    env.reflectionIntensity =
        glm::mix(c->ReflectionIntensity, brightest, r) * ReflectionIntensityMultiplier;
    // A look without a cube map keeps the reflection already set.
    if (c->ReflectionCubeMap) env.customReflection = c->ReflectionCubeMap;
    if (RendererComponent* sky = c->SkyRenderer.get()) {
        // The sky's own copy while the app runs, so the shared asset stays as authored.
        std::shared_ptr<Material> m =
            Application::isEditor() ? sky->sharedMaterial() : sky->material();
        if (m) m->SetTexture("_Tex", c->ReflectionCubeMap);
    }
    for (const ReflectionProbeConfig& entry : c->ProbeComponentConfigs) {
        ReflectionProbe* probe = entry.ProbeComponent.get();
        if (!probe) continue;
        probe->SetEnabled(c->UseRealtimeReflections);
        probe->intensity = entry.Intensity;
        probe->refreshMode = dynamicReflections ? ReflectionProbeRefreshMode::EveryFrame
                                                : ReflectionProbeRefreshMode::OnAwake;
        // Outside every-frame mode the probe is rendered by hand, so it picks up the lighting just
        // changed. This happens on each UpdateAll, also on each step of a tween, so many probes
        // make an animation costly.
        if (!dynamicReflections) probe->RenderProbe();
    }
}

void LightingManager::UpdateMainLight() {
    LightingConfig* c = currentConfig_.get();
    Light* main = c ? c->MainLight.get() : nullptr;
    if (!main) return;
    const float b = Weight(c->ARLightBlend);
    currentMainColor = glm::mix(c->MainLightColor, arMainColor, b);
    if (Transform* towards = c->MainLightColorDirectionObject.get()) {
        // The vector keeps its length, so the mix favours the longer one: d = (0, -4, 0) and an
        // estimate of (1, 0, 0) give (0.5, -2, 0) at b = 0.5. Until an estimate has arrived d is
        // used alone.
        const glm::vec3 d = towards->position() - main->transform()->position();
        currentMainLightDirection =
            useARLightDirection && arLightDirectionSet ? glm::mix(d, arMainLightDirection, b) : d;
    } else if (useARLightDirection) {
        currentMainLightDirection = arMainLightDirection;
    }
    // Authored 0.7 and estimated 1.1 give 0.8 at b = 0.25; a global multiplier of 1 plus an offset
    // of 0.5 then makes it 1.2.
    currentMainIntensity = glm::mix(c->MainLightIntensity, arMainIntensity, b);
    // The colour correction is multiplied in after the mix, so the blend weight doesn't scale it.
    // It starts as all ones, which changes nothing.
    main->color = currentMainColor * globalColorMultiplier * colorCorrection;
    main->intensity = currentMainIntensity * Multiplier();
    main->colorTemperature = colorTemperature;
    // A zero vector can't be normalised and names no direction, so the light then keeps its
    // rotation. Otherwise it turns in place towards a point offset from its own position.
    if (currentMainLightDirection != glm::vec3(0)) {
        Transform* t = main->transform();
        // World up, unless the light points straight up or down (a noon sun, a ceiling lamp).
        const glm::vec3 along = glm::normalize(currentMainLightDirection);
        const glm::vec3 up = std::abs(along.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        t->LookAt(t->position() + currentMainLightDirection, up);
    }
}

void LightingManager::UpdateSecundaryLights() {
    LightingConfig* c = currentConfig_.get();
    if (!c) return;
    for (const LightConfig& entry : c->SecundaryLights) {
        Light* light = entry.light.get();
        if (!light) continue;
        const float s = Weight(c->ARLightSecundaryBlend);
        // The estimate tints these lights but leaves their strength to the authored value and the
        // global multiplier. The field holds the colour of the last light handled, before the
        // global tint.
        currentSecundaryColor = glm::mix(entry.lightColor, arMainColor, s);
        light->color = currentSecundaryColor * globalColorMultiplier;
        light->intensity = entry.lightIntensity * Multiplier();
    }
}

void LightingManager::SetOverrideConfig(LightingConfig* config) {
    // The default never replaces the remembered override, so that one survives
    // ResetOverrideConfig. A null passed while a default exists clears it, and no look is in force
    // afterwards.
    if (config != defaultLightingConfig.get()) overrideLightingConfig = config;
    if (config != currentConfig_.get())
        Debug::Log("[LightingManager] the look in force: " +
                   (config ? config->gameObject()->name() : std::string("none")));
    currentConfig_ = config;
    // Applied even when the look is unchanged, so calling this again with the same one picks up
    // edits to its fields.
    UpdateAll();
}

void LightingManager::ResetOverrideConfig() {
    SetOverrideConfig(defaultLightingConfig.get());
}

// Acts on the main light of the look in force at the time of the call; without one just the flag
// changes.
void LightingManager::SetMainLightShadows(bool value) {
    dynamicShadows = value;
    if (LightingConfig* c = currentConfig_.get())
        if (Light* main = c->MainLight.get())
            main->shadows = value ? LightShadows::Soft : LightShadows::None;
}

void LightingManager::SetRealtimeReflectionCubeMap(bool value) {
    // UpdateAmbient reads this flag and sets the refresh mode of the look's probes from it, so
    // without it the next pass would undo the loop below. The loop also reaches probes the look
    // doesn't list.
    dynamicReflections = value;
    for (ReflectionProbe* probe : FindObjectsOfType<ReflectionProbe>())
        probe->refreshMode =
            value ? ReflectionProbeRefreshMode::EveryFrame : ReflectionProbeRefreshMode::OnAwake;
}

// The map is stored in the look itself and shows with the next UpdateAmbient. A null map is
// ignored and the present one stays.
void LightingManager::UpdateReflectionCubeMap(std::shared_ptr<Cubemap> map) {
    if (LightingConfig* c = currentConfig_.get(); c && map) c->ReflectionCubeMap = std::move(map);
}

TimeType LightingManager::GetTimeType() const {
    return Kestrani::GetTimeType(nightHourStart, nightHourEnd);
}

// Shared end of the tween builders: the id lets a new run replace the old one, and the target lets
// OnDestroy stop them all. A tween merely changes a number, so each step calls UpdateAll to make
// it visible.
Tween LightingManager::Tagged(Tween t, const char* id, float delay, Ease ease, TweenCallback done) {
    t.SetDelay(delay).SetEase(ease).SetId(std::string(id)).SetTarget(this);
    t.OnUpdate([self = Ref<LightingManager>(this)] {
        if (self) self->UpdateAll();
    });
    if (done) t.OnComplete(std::move(done));
    return t;
}

Tween LightingManager::Animate(float& value, float target, const char* id, float duration,
                               float delay, Ease ease, TweenCallback done) {
    // The earlier run has to go first, or two tweens would write the same field towards different
    // targets.
    TweenRunner::KillId(id);
    float* slot = &value;  // a field of this object, whose tweens die with it
    return Tagged(
        Tween::To([slot] { return *slot; }, [slot](float v) { *slot = v; }, target, duration), id,
        delay, ease, std::move(done));
}

Tween LightingManager::UpdateGlobalIntensity(float target, float duration, float delay, Ease ease,
                                             TweenCallback done) {
    return Animate(globalIntensityMultiplier, target, "globalIntensity", duration, delay, ease,
                   std::move(done));
}

// The offset is added to the intensity multiplier, not multiplied: 0.5 and 0.2 give 0.7, and even
// with a multiplier of 0 an offset of 0.2 leaves some light.
Tween LightingManager::UpdateGlobalLightOffset(float target, float duration, float delay, Ease ease,
                                               TweenCallback done) {
    return Animate(globalLightOffset, target, "globalLightOffset", duration, delay, ease,
                   std::move(done));
}

Tween LightingManager::UpdateGlobalColor(glm::vec4 target, float duration, float delay, Ease ease,
                                         TweenCallback done) {
    // Animate handles floats, so the colour builds its own tween. Its callbacks hold a bare this
    // and rely on OnDestroy to end them.
    TweenRunner::KillId("globalColor");
    return Tagged(Tween::To([this] { return globalColorMultiplier; },
                            [this](glm::vec4 v) { globalColorMultiplier = v; }, target, duration),
                  "globalColor", delay, ease, std::move(done));
}

Tween LightingManager::UpdateReflectionIntensity(float target, float duration, float delay,
                                                 Ease ease, TweenCallback done) {
    LightingConfig* c = currentConfig_.get();
    if (!c) return {};
    TweenRunner::KillId("reflectionIntensity");
    // This tween writes into the look, not the manager, so it holds a checked reference to the
    // look it started with. If another comes into force meanwhile, the first is still the one
    // animated. At a full ARReflectivityBlend weight the change can't be seen, as the mix then
    // takes the estimate alone.
    Ref<LightingConfig> config(c);
    return Tagged(Tween::To([config] { return config ? config->ReflectionIntensity : 0.0f; },
                            [config](float v) {
                                if (config) config->ReflectionIntensity = v;
                            },
                            target, duration),
                  "reflectionIntensity", delay, ease, std::move(done));
}

// Prints the estimate as received, before blending, and appends to whatever the stream holds;
// Update empties it first.
void LightingManager::BuildTextureInfo(std::ostringstream& builder) const {
    builder << "brightness : " << Show(brightness) << "\n"
            << "colorTemperature : " << Show(colorTemperature) << "\n"
            << "colorCorrection  : " << Show(colorCorrection) << "\n"
            << "mainLightDirection : " << Show(arMainLightDirection) << "\n"
            << "mainLightColor : " << Show(arMainColor) << "\n"
            << "mainLightIntensity : " << Show(arMainIntensity) << "\n"
            << "sphericalHarmonics : " << Show(sphericalHarmonics) << "\n";
}

// Update calls this with a label present; the log serves callers that have none.
void LightingManager::LogText(const std::string& text) {
    if (Text* label = frameInfo.get())
        label->text = text;
    else
        Debug::Log(text);
}

}  // namespace Vexo::Lighting
