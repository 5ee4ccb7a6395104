#pragma once
// A reflection probe: objects whose centre lies in its box (centre and size around its
// position) reflect its cube map instead of the environment's. Custom probes show their own
// cube map; real-time probes draw the scene around them (at `resolution` texels a face) when
// the scene renderer next renders: every frame, once after they are enabled, or when asked
// (RenderProbe), by their refresh mode; baked probes show the environment's cube map (there
// is no baking here).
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
    int resolution = 64;
    float nearClipPlane = 0.05f;
    float farClipPlane = 100;

    // Asks for a fresh render; returns its id. A request counts as finished at once; a
    // real-time probe's picture follows in the next rendered frame.
    int RenderProbe();
    bool IsFinishedRendering(int renderId) const { return renderId > 0 && renderId <= renders_; }
    int renderCount() const { return renders_; }

    // The cube map it reflects: its own for custom probes, the one it draws for real-time
    // probes (once drawn), else the environment's.
    std::shared_ptr<Cubemap> texture() const;
    // Backend: the real-time cube map when it is due for drawing (sized to `resolution`), else
    // none; MarkRendered after drawing it.
    std::shared_ptr<Cubemap> DueRealtimeTexture();
    void MarkRendered() {
        due_ = false;
        drawn_ = true;
    }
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
        v("resolution", resolution);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
    }

private:
    int renders_ = 0;
    bool due_ = true;     // a real-time picture is wanted
    bool drawn_ = false;  // and one has been drawn
    std::shared_ptr<Cubemap> realtime_;
};
