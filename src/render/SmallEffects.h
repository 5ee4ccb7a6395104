/*
 * Holds the settings and running state of three components that work independently of one another.
 * Each names its settings to a visitor through Fields, while running state such as timeCounter and
 * canAutoUpdate stays out of it.
 */
#pragma once
// Small per-object effects of scene content: a flickering fire light that can also be faded,
// billboards that face the camera, and a yaw alignment toward the camera.
#include "platform/engine/Behaviour.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/tween/AnimationCurve.h"
#include "src/render/LightEffects.h"

class FireLightEffect : public Behaviour {
public:
    bool AutoUpdate = true;
    LightState State = LightState::Off;
    // Used by FadeLight when the caller passes no curve or an empty one.
    AnimationCurve FireFadeCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    float LightInstensityMin = 1;
    float LightInstensityMax = 3;
    float TimeInterval = 1;
    // Rate at which the intensity nears its target: 0.1 closes about a tenth of the gap per
    // second.
    float Dampping = 0.1f;
    float timeCounter = 0;
    Ref<Light> lightObject;
    float initialTimeInterval = 1;
    float currentIntensity = 0, targetIntensity = 0;
    // False from the call to FadeLight until its tween completes, the delay included.
    bool canAutoUpdate = true;
    // Value of the latest fade, which also scales the flicker after it: 0.5 turns a flicker of 2
    // into 1.
    float intensityMultiplyer = 1;

    void SetLightState(LightState state) { State = state; }
    void FadeLight(float value, float time, float delay, const AnimationCurve* curve);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("AutoUpdate", AutoUpdate);
        v("State", State);
        v("FireFadeCurve", FireFadeCurve);
        v("LightInstensityMin", LightInstensityMin);
        v("LightInstensityMax", LightInstensityMax);
        v("TimeInterval", TimeInterval);
        v("Dampping", Dampping);
    }
};

class CameraBillboard : public Behaviour {
public:
    bool IsCilindrical = true;
    Ref<Camera> MainCamera;

    void Awake() override {
        // Keeps a camera that was assigned and looks up the main one only when there is none.
        if (!MainCamera) MainCamera = Camera::main();
    }
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("IsCilindrical", IsCilindrical);
        v("MainCamera", MainCamera);
    }
};

class RotateTowards : public Behaviour {
public:
    // May stay empty: Rotate then asks for the main camera on each call.
    Ref<Camera> MainCamera;
    Ref<Transform> ForwardObject;

    void Rotate();

    template <class V>
    void Fields(V& v) {
        v("MainCamera", MainCamera);
        v("ForwardObject", ForwardObject);
    }
};
