#pragma once
// Environment depth: while enabled with a mode other than Disabled, the device measures depth
// each camera frame. The depth texture packs metres as 16-bit millimetres (red high byte,
// green low byte; 0 = no estimate) with the confidence in blue; the CPU image carries the
// same as floats. frameReceived is raised inside the platform's frame pump. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/xr/XRProvider.h"

class Texture;
class Texture2D;

enum class EnvironmentDepthMode : int32_t { Disabled = 0, Fastest = 1, Medium = 2, Best = 3 };
enum class Supported : int32_t { Unknown = 0, Unsupported = 1, Supported = 2 };

struct AROcclusionFrameEventArgs {
    std::vector<std::shared_ptr<Texture>> textures;
};

class AROcclusionManager final : public Behaviour {
public:
    EnvironmentDepthMode requestedEnvironmentDepthMode = EnvironmentDepthMode::Fastest;

    Event<AROcclusionFrameEventArgs> frameReceived;

    EnvironmentDepthMode currentEnvironmentDepthMode() const;
    // Known once the session has started: whether the device gives environment depth.
    Supported environmentDepthImageSupported() const;
    std::shared_ptr<Texture2D> environmentDepthTexture() const { return depthTexture_; }
    std::shared_ptr<Texture2D> environmentDepthConfidenceTexture() const {
        return confidenceTexture_;
    }
    // A copy of the latest depth as floats; false when there is none.
    bool TryAcquireEnvironmentDepthCpuImage(XRDepthImage& image) const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("requestedEnvironmentDepthMode", requestedEnvironmentDepthMode);
    }

private:
    void OnFrame();
    Connection listener_;
    double lastTimestamp_ = -1;
    std::shared_ptr<Texture2D> depthTexture_;
    std::shared_ptr<Texture2D> confidenceTexture_;
};
