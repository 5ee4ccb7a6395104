/*
 * Stores the quality switches in one per-world record whose initialisers are the defaults. The
 * numeric setters bound or reject their input before storing it, so the getters return it
 * unchecked.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

#include "platform/render/detail/WorldState.h"

namespace {
struct State {
    int vSyncCount = 1;
    int antiAliasing = 0;
    ShadowQuality shadows = ShadowQuality::All;
    int shadowResolution = 1024;
    float shadowDistance = 20;
    ShadingTier shading = ShadingTier::High;
};
State& Get() {
    return detail::WorldState<State>();
}
}  // namespace

int QualitySettings::vSyncCount() {
    return Get().vSyncCount;
}

void QualitySettings::SetVSyncCount(int count) {
    // Pulled to the nearer end: 7 becomes 4 and -1 becomes 0.
    Get().vSyncCount = std::clamp(count, 0, 4);
}

int QualitySettings::antiAliasing() {
    return Get().antiAliasing;
}

void QualitySettings::SetAntiAliasing(int samples) {
    // The nearest allowed count at or below the request.
    int allowed = 0;
    // The list must ascend, as the last match wins: 6 passes 2 and 4 and stores 4, while 1 matches
    // none and stores 0.
    for (int s : {2, 4, 8})
        if (samples >= s) allowed = s;
    Get().antiAliasing = allowed;
}

ShadowQuality QualitySettings::shadows() {
    return Get().shadows;
}

void QualitySettings::SetShadows(ShadowQuality quality) {
    Get().shadows = quality;
}

int QualitySettings::shadowResolution() {
    return Get().shadowResolution;
}

void QualitySettings::SetShadowResolution(int texels) {
    // Clamped but not rounded to a power of two: 100 becomes 256, 1000 stays 1000.
    Get().shadowResolution = std::clamp(texels, 256, 4096);
}

float QualitySettings::shadowDistance() {
    return Get().shadowDistance;
}

void QualitySettings::SetShadowDistance(float metres) {
    // Zero, negative and NaN distances are ignored, leaving the earlier value.
    if (metres > 0) Get().shadowDistance = metres;
}

ShadingTier QualitySettings::shading() {
    return Get().shading;
}

void QualitySettings::SetShading(ShadingTier tier) {
    Get().shading = tier;
}

void QualitySettings::Reset() {
    Get() = State{};
}
