#pragma once
// The device side of the AR platform: what a backend (the simulated phone, or none) answers.
// The runtime advances it once per frame before any behaviour updates, then hands what changed
// to the session, camera, plane and occlusion components. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/SphericalHarmonicsL2.h"
#include "platform/xr/XRTypes.h"

class Texture;

// One camera mode the device offers.
struct XRCameraConfiguration {
    glm::ivec2 resolution{0};  // GPU texture size
    int minFrameRate = 0;
    int maxFrameRate = 0;
    glm::ivec2 cpuResolution{0};  // CPU image size
    bool requiresDepthSensor = false;
    friend bool operator==(const XRCameraConfiguration&, const XRCameraConfiguration&) = default;
};

// The light estimate of one camera frame; every member may be absent.
struct XRLightEstimate {
    std::optional<float> averageBrightness;
    std::optional<float> averageColorTemperature;  // kelvin
    std::optional<glm::vec4> colorCorrection;
    std::optional<glm::vec3> mainLightDirection;
    std::optional<glm::vec4> mainLightColor;
    std::optional<float> mainLightIntensityLumens;
    std::optional<SphericalHarmonicsL2> ambientSphericalHarmonics;
};

struct XRCameraFrame {
    double timestamp = 0;  // seconds
    XRLightEstimate lightEstimate;
    std::optional<glm::mat4> projectionMatrix;
    std::optional<glm::mat4> displayMatrix;
};

// A plane as the device knows it. Its pose is the plane's frame: y is the normal, the
// boundary's 2D points (u, v) stand for the local points (u, 0, v).
struct XRPlaneData {
    TrackableId trackableId;
    PlaneAlignment alignment = PlaneAlignment::None;
    TrackingState trackingState = TrackingState::Tracking;
    Pose pose;
    glm::vec2 center{0};  // in the plane's frame
    glm::vec2 size{0};    // extent along local x and z
    std::vector<glm::vec2> boundary;
    TrackableId subsumedBy;
};

struct XRPlaneChanges {
    std::vector<TrackableId> added, updated, removed;
    std::vector<TrackableId>
        removedSubsumedBy;  // per removed plane: the plane that took it over, or none
    bool empty() const { return added.empty() && updated.empty() && removed.empty(); }
};

// Metres per pixel (0: no estimate) and confidence 0..1, row 0 at the bottom of the view.
struct XRDepthImage {
    int width = 0;
    int height = 0;
    double timestamp = 0;
    std::vector<float> depth;
    std::vector<float> confidence;
};

class XRProvider {
public:
    virtual ~XRProvider() = default;

    // The session's wish to run; while not running nothing is tracked or seen.
    virtual void SetRunning(bool running) = 0;
    // Forgets tracked state, planes and the map; a running session starts over.
    virtual void Reset() = 0;
    // Advances the device by one frame.
    virtual void Update(double time, double deltaTime) = 0;

    virtual bool isTracking() const = 0;
    virtual NotTrackingReason notTrackingReason() const = 0;
    virtual Pose devicePose() const = 0;
    // Vertical field of view of the camera, degrees.
    virtual float fieldOfView() const = 0;

    virtual const std::vector<XRPlaneData>& planes() const = 0;
    // What changed since the last call.
    virtual XRPlaneChanges TakePlaneChanges() = 0;
    virtual void SetPlaneDetection(bool horizontal, bool vertical) = 0;

    virtual std::vector<XRCameraConfiguration> configurations() const = 0;
    virtual std::optional<XRCameraConfiguration> currentConfiguration() const = 0;
    virtual bool SetCurrentConfiguration(const XRCameraConfiguration& configuration) = 0;
    // A new camera frame since the last call, if any.
    virtual std::optional<XRCameraFrame> TakeFrame() = 0;
    // The camera image at the configuration's GPU size; none before the first frame.
    virtual std::shared_ptr<Texture> cameraImage() const = 0;

    virtual bool supportsEnvironmentDepth() const = 0;
    virtual void SetEnvironmentDepthRequested(bool on) = 0;
    // The latest environment depth; none when depth is off or nothing was seen yet.
    virtual const XRDepthImage* environmentDepth() const = 0;
};
