#pragma once
// The post-processing stack as scene components. The camera's layer chooses the
// anti-aliasing mode; a volume holds a profile with the bloom and grain settings. Both hand
// their state to the renderer's post-processing switches in LateUpdate, before the frame
// renders, and take it back when disabled. There are no local volumes: every enabled volume
// applies everywhere (the last one wins). Main thread only.
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/PostProcessSettings.h"
#include "src/render/HeightFog.h"

// The effect settings of one volume; an effect the profile does not hold is none. Shared, so a
// holder keeps a live object even after the volume is gone.
struct PostProcessProfile {
    std::shared_ptr<BloomSettings> bloom;
    std::shared_ptr<GrainSettings> grain;
    std::shared_ptr<HeightFog> heightFog;
};

class PostProcessVolume final : public Behaviour {
public:
    // Which effects the profile holds, and their look (scene data).
    bool hasBloom = true;
    BloomSettings bloomLook;
    bool hasGrain = true;
    GrainSettings grainLook;
    bool hasHeightFog = true;

    // Built from the fields above on first use.
    const PostProcessProfile& profile();

    void LateUpdate() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("hasBloom", hasBloom);
        v("bloomEnabled", bloomLook.enabled);
        v("bloomIntensity", bloomLook.intensity);
        v("bloomThreshold", bloomLook.threshold);
        v("hasGrain", hasGrain);
        v("grainEnabled", grainLook.enabled);
        v("grainIntensity", grainLook.intensity);
        v("grainSize", grainLook.size);
        v("hasHeightFog", hasHeightFog);
    }

private:
    PostProcessProfile profile_;
    HeightFogRenderer heightFogRenderer_;
    bool built_ = false;
};

class PostProcessLayer final : public Behaviour {
public:
    AntialiasingMode antialiasingMode = AntialiasingMode::None;

    void LateUpdate() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("antialiasingMode", antialiasingMode);
    }
};
