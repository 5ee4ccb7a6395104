#include "platform/render/ReflectionProbe.h"

#include "platform/engine/Transform.h"
#include "platform/render/RenderEnvironment.h"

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
    d.texture = texture();
    return d;
}
