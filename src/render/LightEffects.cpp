/*
 * LightEffects varies a light's intensity together with a renderer's emissive colour and restarts
 * a sound at each interval, either in random steps or as a smooth pulse, with an interval that may
 * depend on distance. ObjectTransformSync makes its object follow another one, in LateUpdate so
 * that movement made in Update is already included.
 */
#include "src/render/LightEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"

void LightEffects::Awake() {
    // Update overwrites TimeInterval when distance counts, so the original is kept and each
    // frame's value is derived from it, not from the previous frame's.
    initialTimeInterval = TimeInterval;
    lightObject = GetComponent<Light>();
    SetEmissiveColor(ColorEmmisiveMin);
    if (UseDistanceVariation && !DistanceTransform)
        if (Camera* camera = Camera::main()) DistanceTransform = camera->transform();
}

void LightEffects::SetEmissiveColor(glm::vec4 color) {
    RendererComponent* r = EmmisiveRenderer.get();
    if (!r) return;
    // A negative index selects the renderer's single material; an index past the end or an empty
    // slot is ignored.
    if (MaterialIndex < 0) {
        if (auto m = r->material()) m->SetColor("_EmissionColor", color);
        return;
    }
    const auto& materials = r->materials();
    if (static_cast<size_t>(MaterialIndex) < materials.size() && materials[MaterialIndex])
        materials[MaterialIndex]->SetColor("_EmissionColor", color);
}

void LightEffects::SetIntensity(float intensity) {
    if (Light* l = lightObject.get()) l->intensity = intensity;
}

void LightEffects::RestartAudio() {
    if (AudioSource* a = AudioSourceToSync.get()) {
        a->Stop();
        a->Play();
    }
}

void LightEffects::Update() {
    // The counters stand still while off, so a pulse resumes at the phase where it stopped.
    if (State == LightState::Off) {
        SetIntensity(0);
        SetEmissiveColor(ColorEmmisiveMin);
        return;
    }
    if (UseDistanceVariation && DistanceTransform) {
        const glm::vec3 a = DistanceTransform->position(), b = transform()->position();
        // Height differences are ignored. std::clamp requires MinDistance not to exceed
        // MaxDistance.
        objectDistance =
            std::clamp(glm::length(glm::vec2(a.x - b.x, a.z - b.z)), MinDistance, MaxDistance);
        const float span = MaxDistance - MinDistance;
        // With distances from 1 to 5, a distance of 3 gives 0.5; an interval of 1 and a variation
        // of 0.8 then yield 0.6. The floor of 0.01 below keeps the interval usable as a divisor.
        const float t = span > 0 ? (objectDistance - MinDistance) / span : 0;
        TimeInterval = std::max(0.01f, initialTimeInterval - TimeVariationByDistance *
                                                                 (UseInvertedDistance ? 1 - t : t));
    }
    if (Type == LightEffectType::None || !lightObject) return;
    const float dt = Time::deltaTime();
    timeCounter += dt;
    globalCounter += dt;
    if (Type == LightEffectType::Random) {
        if (timeCounter >= TimeInterval) {
            const float i = Random::Range(LightInstensityMin, LightInstensityMax);
            SetIntensity(i);
            RestartAudio();
            timeCounter = 0;
            // The colour follows the share of the maximum, not the place within the range: with 1
            // to 4, an intensity of 1 already mixes in a quarter.
            SetEmissiveColor(glm::mix(ColorEmmisiveMin, ColorEmmisiveMax,
                                      LightInstensityMax != 0 ? i / LightInstensityMax : 0));
        }
        return;
    }
    // Half a sine wave per interval, rising from 0 to 1 and back. At interval 2 and counter 2.5
    // the phase is 0.25 and s about 0.71. TimeInterval must not be zero here.
    const float s = std::sin(3.14159265f * std::fmod(globalCounter, TimeInterval) / TimeInterval);
    SetIntensity(LightInstensityMin + s * (LightInstensityMax - LightInstensityMin));
    if (timeCounter >= TimeInterval) {
        RestartAudio();
        timeCounter = 0;
    }
    SetEmissiveColor(glm::mix(ColorEmmisiveMin, ColorEmmisiveMax, s));
}

void ObjectTransformSync::ResolveTarget(bool force) {
    // A held target is reused, and a lost one is looked up again. A search that finds nothing
    // leaves objectTransform unchanged.
    if (!force && objectTransform) return;
    if (GameObject* go = ObjectToSync.get()) {
        objectTransform = go->transform();
    } else if (ObjectTag.empty()) {
        if (Camera* camera = Camera::main()) objectTransform = camera->transform();
    } else {
        for (auto& o : Engine::Current().objects())
            if (o && !o->destroyPending() && o->activeInHierarchy() && o->CompareTag(ObjectTag)) {
                objectTransform = o->transform();
                break;
            }
    }
}

void ObjectTransformSync::LateUpdate() {
    ResolveTarget(false);
    Transform* target = objectTransform.get();
    if (!target) return;
    // Both rotations are taken on the first frame that has a target, as the reference for the turn
    // applied below.
    if (!rotationsInitialized) {
        initialSyncObjectRotation = target->rotation();
        initialRotation = transform()->rotation();
        rotationsInitialized = true;
    }
    // The offset is added along the world axes and does not turn with the target.
    transform()->SetPosition(target->position() + ObjectOffset);
    // Applies only the target's turn since the reference: about one axis, a target going from 30
    // to 50 degrees takes an object that began at 90 to 110.
    if (!SyncOnlyPosition)
        transform()->SetRotation(target->rotation() * glm::inverse(initialSyncObjectRotation) *
                                 initialRotation);
}
