/*
 * Keeps the enabled probes and chooses the cube map each one reflects. For real-time probes the
 * backend calls DueRealtimeTexture(), draws into the result, then calls MarkRendered(), which lets
 * texture() show it.
 */
#include "platform/render/ReflectionProbe.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/detail/RenderRegistry.h"

const std::vector<ReflectionProbe*>& ReflectionProbe::active() {
    return detail::RenderRegistry::Find().probes;
}

void ReflectionProbe::OnEnable() {
    detail::RenderRegistry::Get().probes.push_back(this);
    // Re-enabling a probe that has already been drawn does not queue another render.
    if (refreshMode == ReflectionProbeRefreshMode::OnAwake && !drawn_) due_ = true;
}

void ReflectionProbe::OnDisable() {
    std::erase(detail::RenderRegistry::Get().probes, this);
}

int ReflectionProbe::RenderProbe() {
    due_ = true;
    // Ids start at 1, so 0 never counts as a finished render.
    return ++renders_;
}

std::shared_ptr<Cubemap> ReflectionProbe::DueRealtimeTexture() {
    if (mode != ReflectionProbeMode::Realtime) return nullptr;
    // due_ is not cleared here; the probe stays due until MarkRendered().
    if (!due_ && refreshMode != ReflectionProbeRefreshMode::EveryFrame) return nullptr;
    const int size = std::clamp(resolution, 8, 1024);
    // A changed size needs a new cube map, and clearing drawn_ keeps texture() from showing it
    // while still undrawn. A resolution of 4 gives 8 texels, 5000 gives 1024.
    if (!realtime_ || realtime_->width() != size) {
        realtime_ = std::make_shared<Cubemap>(size);
        realtime_->name = gameObject()->name() + " (real-time probe)";
        drawn_ = false;
    }
    return realtime_;
}

std::shared_ptr<Cubemap> ReflectionProbe::texture() const {
    // A custom probe without a cube map falls through to the environment's.
    if (mode == ReflectionProbeMode::Custom && customBakedTexture) return customBakedTexture;
    if (mode == ReflectionProbeMode::Realtime && realtime_ && drawn_) return realtime_;
    return RenderEnvironment::settings().customReflection;
}

ReflectionProbeData ReflectionProbe::ToData() const {
    ReflectionProbeData d;
    d.enabled = isActiveAndEnabled();
    d.intensity = intensity;
    d.refreshMode = refreshMode;
    // center is added as it stands, so the object's rotation and scale do not affect the offset.
    d.position = transform()->position() + center;
    d.size = size;
    d.importance = importance;
    d.boxProjection = boxProjection;
    d.texture = texture();
    return d;
}
