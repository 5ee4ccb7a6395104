#pragma once
// Post-processing switches of one camera. Bloom and grain run as one composite pass after
// the bloom chain; FXAA runs last, just before the overlay.
enum class AntialiasingMode { None = 0, FastApproximateAntialiasing = 1 };

struct BloomSettings {
    bool enabled = false;
    float intensity = 1.0f;
    float threshold = 0.9f;
};

struct GrainSettings {
    bool enabled = false;
    float intensity = 0.2f;
    float size = 1.0f;  // pixels per grain cell
};

struct PostProcessSettings {
    AntialiasingMode antialiasing = AntialiasingMode::None;
    BloomSettings bloom;
    GrainSettings grain;

    bool any() const {
        return antialiasing != AntialiasingMode::None || bloom.enabled || grain.enabled;
    }
};
