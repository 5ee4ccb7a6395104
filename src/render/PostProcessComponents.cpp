/*
 * Copies the enabled components' settings into the one shared PostProcessing object in each
 * LateUpdate, and switches them off there on disable. The volume builds its profile once, so after
 * that a change shows only if made on the profile's objects, not on the scene fields.
 */
#include "src/render/PostProcessComponents.h"

#include "platform/render/Camera.h"
#include "platform/render/PostProcessing.h"

const PostProcessProfile& PostProcessVolume::profile() {
    if (!built_) {
        built_ = true;
        if (hasBloom) profile_.bloom = std::make_shared<BloomSettings>(bloomLook);
        if (hasGrain) profile_.grain = std::make_shared<GrainSettings>(grainLook);
        if (hasHeightFog) profile_.heightFog = std::make_shared<HeightFog>();
    }
    return profile_;
}

void PostProcessVolume::LateUpdate() {
    const PostProcessProfile& p = profile();
    PostProcessSettings& out = PostProcessing::settings();
    // An effect the profile lacks gets default settings, which replace whatever another volume
    // wrote.
    out.bloom = p.bloom ? *p.bloom : BloomSettings{};
    out.grain = p.grain ? *p.grain : GrainSettings{};
    if (p.heightFog) heightFogRenderer_.Render(Camera::main(), *p.heightFog);
}

void PostProcessVolume::OnDisable() {
    PostProcessSettings& out = PostProcessing::settings();
    out.bloom.enabled = false;
    out.grain.enabled = false;
    heightFogRenderer_.Release();
}

void PostProcessLayer::LateUpdate() {
    PostProcessing::settings().antialiasing = antialiasingMode;
}

void PostProcessLayer::OnDisable() {
    PostProcessing::settings().antialiasing = AntialiasingMode::None;
}
