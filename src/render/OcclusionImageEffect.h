#pragma once
// The occlusion pass on the AR camera: its current configuration (the scene's, or its own
// default) and its on/off switch. Main thread only.
#include "platform/engine/Behaviour.h"
#include "src/render/OcclusionImageConfig.h"

class OcclusionImageEffect : public Behaviour {
public:
    Ref<OcclusionImageConfig> config;

    bool IsEnabled() const { return isEnabled; }
    void SetOcclusionEnabled(bool value) { isEnabled = value; }
    // None restores the default configuration.
    void SetOcclusionConfig(OcclusionImageConfig* value);
    OcclusionImageConfig* currentConfig() const { return _currentConfig.get(); }
    OcclusionImageConfig* defaultConfig() const { return _defaultConfig.get(); }

    // Takes `config`, or a new default one on its own object, as current and default.
    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("config", config);
    }

private:
    Ref<OcclusionImageConfig> _currentConfig;
    Ref<OcclusionImageConfig> _defaultConfig;
    bool isEnabled = true;
};
