/*
 * Keeps the provider's state in public fields that the overrides read back directly. Planes can
 * also be changed through the three plane methods, which record the change as well. Pending
 * changes and frames are handed over once and then cleared, while the other answers stay until a
 * field is set again.
 */
#pragma once
// A device whose every answer is set by hand: tracking, reason, pose, planes, configurations
// and frames. Tests drive the platform with it; it also counts what the session asked of it.
#include <functional>
#include <utility>

#include "platform/xr/XRProvider.h"

class ScriptedXRProvider : public XRProvider {
public:
    bool tracking = false;
    NotTrackingReason reason = NotTrackingReason::Initializing;
    Pose pose;
    float verticalFieldOfView = 60;
    std::vector<XRPlaneData> planeList;
    // Editing planeList directly adds nothing here, so the plane manager wouldn't notice the edit.
    XRPlaneChanges pendingChanges;
    std::vector<XRCameraConfiguration> configurationList;
    // An index into configurationList; empty means none is chosen.
    std::optional<size_t> current;
    std::optional<XRCameraFrame> pendingFrame;
    std::shared_ptr<Texture> image;
    bool depthSupported = false;
    bool depthRequested = false;
    std::optional<XRDepthImage> depth;

    bool running = false;
    // Counts calls to Reset.
    int resets = 0;
    // Runs at the end of Reset, when planeList is already empty.
    std::function<void()> onReset;

    // Adds or replaces a plane and records the change.
    void AddPlane(const XRPlaneData& plane);
    void UpdatePlane(const XRPlaneData& plane);
    void RemovePlane(TrackableId id, TrackableId subsumedBy = {});

    void SetRunning(bool on) override { running = on; }
    void Reset() override;
    void Update(double, double) override {}
    // Setting tracking isn't enough: the runtime must also have switched the device on.
    bool isTracking() const override { return running && tracking; }
    NotTrackingReason notTrackingReason() const override {
        // The scripted reason shows through only while not tracking.
        return isTracking() ? NotTrackingReason::None : reason;
    }
    Pose devicePose() const override { return pose; }
    float fieldOfView() const override { return verticalFieldOfView; }
    const std::vector<XRPlaneData>& planes() const override { return planeList; }
    // Leaves an empty set behind, so a second call in the same frame reports nothing.
    XRPlaneChanges TakePlaneChanges() override { return std::exchange(pendingChanges, {}); }
    void SetPlaneDetection(bool, bool) override {}
    std::vector<XRCameraConfiguration> configurations() const override { return configurationList; }
    std::optional<XRCameraConfiguration> currentConfiguration() const override;
    bool SetCurrentConfiguration(const XRCameraConfiguration& configuration) override;
    std::optional<XRCameraFrame> TakeFrame() override {
        return std::exchange(pendingFrame, std::nullopt);
    }
    std::shared_ptr<Texture> cameraImage() const override { return image; }
    bool supportsEnvironmentDepth() const override { return depthSupported; }
    void SetEnvironmentDepthRequested(bool on) override { depthRequested = on; }
    // Points into the depth field, so the pointer is good only while that field holds a value.
    const XRDepthImage* environmentDepth() const override { return depth ? &*depth : nullptr; }
};
