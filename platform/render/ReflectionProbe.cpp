#include "platform/render/ReflectionProbe.h"

#include "platform/engine/Transform.h"
#include "platform/render/RenderEnvironment.h"

namespace {
std::vector<ReflectionProbe*>& Enabled() {
    static std::vector<ReflectionProbe*> list;
    return list;
}
}  // namespace

const std::vector<ReflectionProbe*>& ReflectionProbe::active() {
    return Enabled();
}

void ReflectionProbe::OnEnable() {
    Enabled().push_back(this);
}

void ReflectionProbe::OnDisable() {
    std::erase(Enabled(), this);
}

int ReflectionProbe::RenderProbe() {
    return ++renders_;
}

std::shared_ptr<Cubemap> ReflectionProbe::texture() const {
    if (mode == ReflectionProbeMode::Custom && customBakedTexture) return customBakedTexture;
    return RenderEnvironment::settings().customReflection;
}

ReflectionProbeData ReflectionProbe::ToData() const {
    ReflectionProbeData d;
    d.enabled = isActiveAndEnabled();
    d.intensity = intensity;
    d.refreshMode = refreshMode;
    d.position = transform()->position() + center;
    d.size = size;
    d.importance = importance;
    d.boxProjection = boxProjection;
    d.texture = texture();
    return d;
}
