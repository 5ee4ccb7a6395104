/*
 * Publishes the hologram look as global shader values on each update and moves Intensity and Alpha
 * with tweens. The animation methods first set both values to their starting point, then start
 * tweens that write only to the fields; Update carries the result to the shaders. The tweens take
 * the controller as their target, which lets OnDestroy stop them together.
 */
#include "src/render/HologramEffectController.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gfx/Shader.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace {
// Indexed by the value of HologramAnimationState, so the names must keep the enum's order.
constexpr std::string_view kStateNames[] = {"None", "Open", "Close"};
}

void HologramEffectController::Awake() {
    mainCamera = Camera::main();
    Hide();
}

void HologramEffectController::OnEnable() {
    Hide();
}
void HologramEffectController::OnDisable() {
    Hide();
}

// A tween writing into a destroyed controller would write into freed memory.
void HologramEffectController::OnDestroy() {
    TweenRunner::KillTarget(this);
}

void HologramEffectController::Update() {
    PushShaderValues();
}

void HologramEffectController::Hide() {
    Intensity = 0;
    Alpha = 0;
    // Pushed at once rather than left to Update, so the zeros reach the shaders even when no
    // further Update follows, as on disabling.
    PushShaderValues();
}

void HologramEffectController::Reset() {
    Hide();
}

void HologramEffectController::PushShaderValues() {
    const glm::vec3 root = transform()->position();
    // Without a camera the matrix and the UV offset keep their last values; the rest is still
    // published.
    if (Camera* camera = mainCamera.get()) {
        Shader::SetGlobalFloat("G_Matrix_Multiplier", 1);
        Shader::SetGlobalMatrix("G_CameraToWorldMatrix", camera->cameraToWorldMatrix());
        const glm::vec3 screen = camera->WorldToScreenPoint(root + LightOffset);
        Shader::SetGlobalVector("G_Hologram_UVOffset", glm::vec4(screen, 0));
    }
    Shader::SetGlobalVector("G_Hologram_Color", ImageColor);
    Shader::SetGlobalVector("G_Hologram_LightColor", LightColor);
    Shader::SetGlobalFloat("G_Hologram_Intensity", Intensity);
    Shader::SetGlobalFloat("G_Hologram_Alpha", Alpha);
    Shader::SetGlobalFloat("G_Hologram_Contrast", Contrast);
    Shader::SetGlobalVector("G_Hologram_Height", glm::vec4(Height, HeightFade, HeightSpread, 0));
    Shader::SetGlobalVector("G_Hologram_Radius",
                            glm::vec4(Radius, RadiusFadeMin, RadiusFadeMax, 0));
    Shader::SetGlobalVector("G_Hologram_Position", glm::vec4(root, 0));
    // An unset texture leaves the global one as it was.
    if (LightTexture) Shader::SetGlobalTexture("G_LightTex", LightTexture);
    if (NoiseTexture) Shader::SetGlobalTexture("G_NoiseTex", NoiseTexture);
}

void HologramEffectController::SetHologramAlpha(float value, float time, float delay,
                                                const AnimationCurve* curve, Callback done) {
    Tween t = Tween::To([this] { return Alpha; }, [this](float v) { Alpha = v; }, value, time);
    t.SetDelay(delay).SetTarget(this);
    // A null curve or one without keys falls back to the sine ease.
    if (curve && curve->length() > 0)
        t.SetEase(*curve);
    else
        t.SetEase(Ease::InOutSine);
    if (done) t.OnComplete(std::move(done));
}

void HologramEffectController::SetHologramAmount(float value, float time, float delay,
                                                 Callback done) {
    Tween t =
        Tween::To([this] { return Intensity; }, [this](float v) { Intensity = v; }, value, time);
    t.SetDelay(delay).SetTarget(this).SetEase(Ease::InOutSine);
    if (done) t.OnComplete(std::move(done));
}

void HologramEffectController::AnimateHologramOpen(float time, float /*delay*/, Callback done) {
    state = HologramAnimationState::Open;
    Intensity = 1;
    Alpha = 0;
    // With time 1, Alpha rises over 1.5 s while Intensity falls from 1.4 s to 2.6 s: they overlap
    // for 0.1 s, and done runs at 2.6 s.
    SetHologramAlpha(1, 1.5f * time, 0, &AnimateINCurve, nullptr);
    SetHologramAmount(0, 1.2f * time, 1.4f * time, std::move(done));
    Debug::Log(std::string(kStateNames[static_cast<int>(state)]));
}

void HologramEffectController::AnimateHologramClose(float time, float /*delay*/, Callback done) {
    state = HologramAnimationState::Close;
    Intensity = 0;
    Alpha = 1;
    // The fade starts from the completion callback, so it waits for full Intensity: with time 1,
    // that is reached at 1.4 s and Alpha is 0 at 2.4 s, when done runs.
    SetHologramAmount(1, 1.4f * time, 0, [this, time, done = std::move(done)] {
        SetHologramAlpha(0, time, 0, &AnimateOutCurve, done);
    });
    Debug::Log(std::string(kStateNames[static_cast<int>(state)]));
}

void HologramEffectController::ResetSceneEffect(Callback resetCallback, Callback endCallback) {
    Intensity = 0;
    Alpha = 1;
    SetHologramAmount(
        1, 1.4f, 0,
        [this, resetCallback = std::move(resetCallback), endCallback = std::move(endCallback)] {
            // Both happen at full Intensity, 1.4 s in, so resetCallback runs while the scene is
            // covered; endCallback follows 1.3 s later.
            SetHologramAmount(0, 1.3f, 0, endCallback);
            if (resetCallback) resetCallback();
        });
}
