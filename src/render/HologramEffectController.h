#pragma once
// The scene-wide hologram look: every frame it publishes the "G_Hologram_" values that scene
// materials read, and it animates Intensity (1 holographic, 0 solid) and Alpha for the reveal
// when a scene opens and the cover-and-uncover of a reset. Tweens on a value are never
// stopped by a new one: overlapping tweens both write until each ends.
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/Texture.h"
#include "platform/render/Camera.h"
#include "platform/tween/AnimationCurve.h"

enum class HologramAnimationState { None = 0, Open = 1, Close = 2 };

class HologramEffectController : public Behaviour {
public:
    glm::vec4 ImageColor{0.081f, 0.081f, 0.905f, 1};
    glm::vec4 LightColor{0, 0, 0.905f, 1};
    AnimationCurve AnimateINCurve;
    AnimationCurve AnimateOutCurve;
    float Intensity = 1;
    float Alpha = 1;
    float Contrast = 1;
    std::shared_ptr<Texture> LightTexture;
    glm::vec3 LightOffset{0};
    bool UseNoise = false;
    std::shared_ptr<Texture> NoiseTexture;
    float Height = 1, HeightFade = 1, HeightSpread = 0.1f;
    float Radius = 1, RadiusFadeMin = 0, RadiusFadeMax = 1;
    Ref<Camera> mainCamera;
    HologramAnimationState state = HologramAnimationState::Close;

    using Callback = std::function<void()>;
    void Reset();
    void SetHologramAlpha(float value, float time, float delay, const AnimationCurve* curve,
                          Callback done);
    void SetHologramAmount(float value, float time, float delay, Callback done);
    void AnimateHologramOpen(float time, float delay, Callback done);
    void AnimateHologramClose(float time, float delay, Callback done);
    void ResetSceneEffect(Callback resetCallback, Callback endCallback);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("ImageColor", ImageColor);
        v("LightColor", LightColor);
        v("AnimateINCurve", AnimateINCurve);
        v("AnimateOutCurve", AnimateOutCurve);
        v("Contrast", Contrast);
        v("LightTexture", LightTexture);
        v("LightOffset", LightOffset);
        v("UseNoise", UseNoise);
        v("NoiseTexture", NoiseTexture);
        v("Height", Height);
        v("HeightFade", HeightFade);
        v("HeightSpread", HeightSpread);
        v("Radius", Radius);
        v("RadiusFadeMin", RadiusFadeMin);
        v("RadiusFadeMax", RadiusFadeMax);
    }

private:
    void PushShaderValues();
    void Hide();
};
