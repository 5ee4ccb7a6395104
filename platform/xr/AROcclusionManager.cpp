/*
 * Asks the device for environment depth and repacks each new depth image into two textures, one
 * holding depth with confidence and one confidence alone, before raising frameReceived. Reading
 * depth depends on the effective mode, which equals the requested one only while the component is
 * active and the device reports support. The CPU copy passes the same gate but reads the provider
 * directly, so it does not wait for the textures.
 */
#include "platform/xr/AROcclusionManager.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Texture2D.h"
#include "platform/xr/XRRuntime.h"

EnvironmentDepthMode AROcclusionManager::currentEnvironmentDepthMode() const {
    return isActiveAndEnabled() && environmentDepthImageSupported() == Supported::Supported
               ? requestedEnvironmentDepthMode
               : EnvironmentDepthMode::Disabled;
}

Supported AROcclusionManager::environmentDepthImageSupported() const {
    XRProvider* device = XRRuntime::provider();
    if (!device) return Supported::Unsupported;
    const ARSessionState s = XRRuntime::sessionState();
    // Relies on the order of the enum: any state ranked below SessionInitializing answers Unknown,
    // and currentEnvironmentDepthMode then reports Disabled.
    if (s < ARSessionState::SessionInitializing) return Supported::Unknown;
    return device->supportsEnvironmentDepth() ? Supported::Supported : Supported::Unsupported;
}

bool AROcclusionManager::TryAcquireEnvironmentDepthCpuImage(XRDepthImage& image) const {
    XRProvider* device = XRRuntime::provider();
    const XRDepthImage* depth =
        device && currentEnvironmentDepthMode() != EnvironmentDepthMode::Disabled
            ? device->environmentDepth()
            : nullptr;
    if (!depth) return false;
    image = *depth;
    return true;
}

void AROcclusionManager::OnEnable() {
    listener_ = XRRuntime::AddListener(XRRuntime::Stage::Occlusion, [this] { OnFrame(); });
}

void AROcclusionManager::OnDisable() {
    listener_.Disconnect();
    // The request is renewed each frame in OnFrame, so it has to be withdrawn here or the device
    // would keep it after the listener is gone.
    if (XRProvider* device = XRRuntime::provider()) device->SetEnvironmentDepthRequested(false);
}

void AROcclusionManager::OnFrame() {
    XRProvider* device = XRRuntime::provider();
    if (!device) return;
    device->SetEnvironmentDepthRequested(requestedEnvironmentDepthMode !=
                                         EnvironmentDepthMode::Disabled);
    const XRDepthImage* depth = currentEnvironmentDepthMode() != EnvironmentDepthMode::Disabled
                                    ? device->environmentDepth()
                                    : nullptr;
    // The same depth image can be seen on several pumps; its timestamp keeps it from being
    // converted and announced twice. lastTimestamp_ starts at -1, so a first image stamped 0 still
    // gets through.
    if (!depth || depth->timestamp == lastTimestamp_) return;
    lastTimestamp_ = depth->timestamp;
    // Both textures are created together at one size, so checking the depth texture covers both.
    // After a size change, pointers handed out earlier still refer to the old textures.
    if (!depthTexture_ || depthTexture_->width() != depth->width ||
        depthTexture_->height() != depth->height) {
        depthTexture_ = std::make_shared<Texture2D>(depth->width, depth->height);
        confidenceTexture_ = std::make_shared<Texture2D>(depth->width, depth->height);
        depthTexture_->filterMode = FilterMode::Point;
        depthTexture_->name = "Environment Depth";
        confidenceTexture_->name = "Environment Depth Confidence";
    }
    for (int y = 0; y < depth->height; ++y)
        for (int x = 0; x < depth->width; ++x) {
            const size_t i = static_cast<size_t>(y * depth->width + x);
            // A depth of 1.234 m becomes 1234, stored as red 4 and green 210 (4 * 256 + 210). The
            // clamp keeps the value within 16 bits, so anything beyond 65.535 m reads as 65535.
            const auto mm = static_cast<uint32_t>(
                std::clamp(std::lround(depth->depth[i] * 1000.0f), 0L, 65535L));
            // Confidence is clamped to 0..1 before scaling, so it fits a byte: 0.5 gives 127.5,
            // rounded to 128.
            const auto c = static_cast<uint8_t>(
                std::lround(std::clamp(depth->confidence[i], 0.0f, 1.0f) * 255));
            // Texture rows run top-down; the depth image's row 0 is its bottom.
            const int row = depth->height - 1 - y;
            depthTexture_->SetPixel32(
                x, row, {static_cast<uint8_t>(mm >> 8), static_cast<uint8_t>(mm & 255), c, 255});
            confidenceTexture_->SetPixel32(x, row, {c, c, c, 255});
        }
    depthTexture_->Apply();
    confidenceTexture_->Apply();
    frameReceived.Invoke({{depthTexture_, confidenceTexture_}});
}
