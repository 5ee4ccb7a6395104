/*
 * Drives the intensity of a fire light and turns objects toward a camera. Two writers share the
 * light's intensity, the random flicker in Update and the tween from FadeLight, and canAutoUpdate
 * decides which one is in charge. The billboard corrects itself in LateUpdate, while RotateTowards
 * acts only when Rotate is called.
 */
#include "src/render/SmallEffects.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

void FireLightEffect::Awake() {
    currentIntensity = targetIntensity = LightInstensityMin;
    initialTimeInterval = TimeInterval;
    lightObject = GetComponent<Light>();
    if (Light* l = lightObject.get()) l->intensity = currentIntensity;
}

void FireLightEffect::OnDestroy() {
    // FadeLight's completion callback holds a bare this, so the tweens targeted at this object
    // must end with it.
    TweenRunner::KillTarget(this);
}

void FireLightEffect::Update() {
    Light* l = lightObject.get();
    if (!l || !AutoUpdate || !canAutoUpdate) return;
    if (State == LightState::Off) {
        l->intensity = 0;
        return;
    }
    const float dt = Time::deltaTime();
    timeCounter += dt;
    if (timeCounter >= TimeInterval) {
        targetIntensity = Random::Range(LightInstensityMin, LightInstensityMax);
        timeCounter = 0;
    }
    // Closes part of the gap per frame: from 1 toward 3 with Dampping 0.1 and dt 0.02 the step is
    // 2 * 0.002, giving 1.004. The cap of 1 keeps a very long frame from overshooting the target.
    currentIntensity += (targetIntensity - currentIntensity) * std::min(1.f, Dampping * dt);
    l->intensity = currentIntensity * intensityMultiplyer;
}

void FireLightEffect::FadeLight(float value, float time, float delay, const AnimationCurve* curve) {
    Light* l = lightObject.get();
    if (!l) return;
    canAutoUpdate = false;
    // Without this, Update would put the light back to 0 as soon as the fade hands control back.
    if (value > 0 && State == LightState::Off) State = LightState::On;
    intensityMultiplyer = value;
    Ref<Light> light(l);
    // The tween holds a Ref, so a light destroyed during the fade reads as 0 and is no longer
    // written.
    Tween t = Tween::To([light] { return light ? light->intensity : 0.f; },
                        [light](float v) {
                            if (light) light->intensity = v;
                        },
                        value, time);
    t.SetDelay(delay).SetTarget(this).SetEase(curve && curve->length() > 0 ? *curve
                                                                           : FireFadeCurve);
    t.OnComplete([this, value] {
        if (value == 0 && State == LightState::On) State = LightState::Off;
        timeCounter = 0;
        canAutoUpdate = true;
    });
}

void CameraBillboard::LateUpdate() {
    Camera* camera = MainCamera.get();
    if (!camera) return;
    glm::vec3 target = camera->transform()->position();
    const glm::vec3 own = transform()->position();
    // Taking the object's own height leaves a level direction, so the billboard turns about the
    // vertical axis and does not tilt.
    if (IsCilindrical) target.y = own.y;
    const glm::vec3 toward = target - own;
    // A camera at the same point gives no direction, and normalizing a zero vector would divide by
    // zero.
    if (glm::length(toward) < 1e-6f) return;
    transform()->SetRotation(glm::quatLookAtLH(glm::normalize(toward), glm::vec3(0, 1, 0)));
}

void RotateTowards::Rotate() {
    Transform* forward = ForwardObject.get();
    if (!forward) return;
    Camera* camera = MainCamera ? MainCamera.get() : Camera::main();
    if (!camera) return;
    const glm::vec3 own = transform()->position();
    glm::vec3 target = camera->transform()->position();
    target.y = own.y;
    if (glm::length(target - own) > 1e-6f)
        transform()->SetRotation(
            glm::quatLookAtLH(glm::normalize(target - own), glm::vec3(0, 1, 0)));
    // The signed angle about world up from (own - forward object) to the object's forward.
    const glm::vec3 a = own - forward->position();
    // Read after SetRotation, so this is the forward direction that already faces the camera.
    const glm::vec3 b = transform()->forward();
    // With a = (0, 0, 1) and b = (1, 0, 0) this is atan2(1, 0), or +90 degrees; height plays no
    // part.
    const float angle = glm::degrees(std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z));
    const float yaw = transform()->eulerAngles().y;
    transform()->SetEulerAngles(glm::vec3(0, yaw - angle, 0));
}
