#pragma once
// Switches the post effects (bloom and grain, in the global volume's profile), the camera
// layer's anti-aliasing, and forwards the scene's occlusion configuration. Without a volume, or
// without bloom or grain in its profile, the effect switches only record EffectsEnabled;
// without a layer SetAA only records AAEnabled. Main thread only.
#include <memory>

#include "src/app/Singleton.h"
#include "src/render/OcclusionImageEffect.h"
#include "src/render/PostProcessComponents.h"

namespace Vexo::Effects {

class EffectsManager : public Util::Singleton<EffectsManager> {
public:
    Ref<PostProcessLayer> postProcessLayer;
    Ref<PostProcessVolume> postProcessVolume;
    Ref<OcclusionImageEffect> occlusionImageEffect;
    // Found in the volume's profile; none when it holds no such effect.
    std::shared_ptr<BloomSettings> bloomEffect;
    std::shared_ptr<GrainSettings> grainEffect;

    bool EffectsEnabled() const { return effectsEnabled; }
    bool AAEnabled() const { return aaEnabled; }

    void SetBloomEffect(bool enabled);
    void SetGrainEffect(bool enabled);
    // Bloom and grain together.
    void SetPostEffects(bool enabled);
    void TogglePostEffects();
    // Bloom and grain off; anti-aliasing stays as it is.
    void ResetAllEffects();
    // Fast approximate anti-aliasing, or none.
    void SetAA(bool enabled);
    void ToggleAA();
    // None restores the effect's default configuration.
    void SetOcclusionConfig(OcclusionImageConfig* config);

    // Finds the settings and switches bloom and grain off; no registration.
    void Awake() override;
    // Looks the settings up again (the volume may have woken after this).
    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("postProcessLayer", postProcessLayer);
        v("postProcessVolume", postProcessVolume);
        v("occlusionImageEffect", occlusionImageEffect);
    }

private:
    void FindSettings();

    bool effectsEnabled = false;
    bool aaEnabled = true;
};

}  // namespace Vexo::Effects
