#pragma once
// A reflection probe: objects whose centre lies in its box (centre and size around its
// position) reflect its cube map instead of the environment's. Custom probes show their own
// cube map; the others show the environment's custom one (there is no baking here), so a
// probe's "render" only counts requests and finishes at once.
#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/Cubemap.h"
#include "platform/gfx/Lighting.h"
#include "platform/render/RenderFields.h"

enum class ReflectionProbeMode { Baked = 0, Realtime = 1, Custom = 2 };

class ReflectionProbe final : public Behaviour {
public:
    ReflectionProbeMode mode = ReflectionProbeMode::Baked;
    ReflectionProbeRefreshMode refreshMode = ReflectionProbeRefreshMode::OnAwake;
    float intensity = 1;
    int importance = 1;
    glm::vec3 size{10};
    glm::vec3 center{0};
    bool boxProjection = false;
    std::shared_ptr<Cubemap> customBakedTexture;

    // Asks for a fresh render; returns its id. Renders finish at once here.
    int RenderProbe();
    bool IsFinishedRendering(int renderId) const { return renderId > 0 && renderId <= renders_; }
    int renderCount() const { return renders_; }

    // The cube map it reflects: its own for custom probes, else the environment's.
    std::shared_ptr<Cubemap> texture() const;
    ReflectionProbeData ToData() const;

    // Enabled probes on active objects, in the order they were enabled.
    static const std::vector<ReflectionProbe*>& active();
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("mode", mode);
        v("refreshMode", refreshMode);
        v("intensity", intensity);
        v("importance", importance);
        v("size", size);
        v("center", center);
        v("boxProjection", boxProjection);
        v("customBakedTexture", customBakedTexture);
    }

private:
    int renders_ = 0;
};
