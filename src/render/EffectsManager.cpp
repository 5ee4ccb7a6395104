/*
 * Switches bloom and grain through shared settings objects taken from the volume's profile by
 * FindSettings. That lookup runs in Awake and again in Start, so a switch made in between reaches
 * only what Awake found. Each switch also writes the one effectsEnabled flag.
 */
#include "src/render/EffectsManager.h"

namespace Vexo::Effects {

void EffectsManager::FindSettings() {
    PostProcessVolume* volume = postProcessVolume.get();
    bloomEffect = volume ? volume->profile().bloom : nullptr;
    grainEffect = volume ? volume->profile().grain : nullptr;
}

void EffectsManager::Awake() {
    FindSettings();
    effectsEnabled = false;
    SetBloomEffect(false);
    SetGrainEffect(false);
}

void EffectsManager::Start() {
    FindSettings();
}

void EffectsManager::SetBloomEffect(bool enabled) {
    effectsEnabled = enabled;
    if (bloomEffect) bloomEffect->enabled = enabled;
}

void EffectsManager::SetGrainEffect(bool enabled) {
    effectsEnabled = enabled;
    if (grainEffect) grainEffect->enabled = enabled;
}

void EffectsManager::SetPostEffects(bool enabled) {
    effectsEnabled = enabled;
    SetBloomEffect(enabled);
    SetGrainEffect(enabled);
}

void EffectsManager::TogglePostEffects() {
    // The flag holds the last switch, whichever effect it was: after bloom on and then grain off
    // it is false, so this turns both on.
    SetPostEffects(!effectsEnabled);
}

void EffectsManager::ResetAllEffects() {
    SetPostEffects(false);
}

void EffectsManager::SetAA(bool enabled) {
    if (postProcessLayer)
        postProcessLayer->antialiasingMode =
            enabled ? AntialiasingMode::FastApproximateAntialiasing : AntialiasingMode::None;
    aaEnabled = enabled;
}

void EffectsManager::ToggleAA() {
    SetAA(!aaEnabled);
}

void EffectsManager::SetOcclusionConfig(OcclusionImageConfig* config) {
    if (occlusionImageEffect) occlusionImageEffect->SetOcclusionConfig(config);
}

}  // namespace Vexo::Effects
