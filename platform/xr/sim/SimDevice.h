#pragma once
// The simulated phone behind the AR platform: a camera moving through a SimRoom. Per frame it
// samples the view with a jittered grid of rays (seeded, so runs repeat exactly), and from what
// those rays see decides tracking the way a phone does (initialising until enough detail was
// seen; excessive motion, insufficient light or features; relocalising after a pause), feeds
// plane discovery, estimates the light, and produces camera frames at the configuration's rate
// with a rendered camera image (when a graphics device exists) and an environment depth image.
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "platform/xr/XRProvider.h"
#include "platform/xr/sim/SimMotion.h"
#include "platform/xr/sim/SimPlaneFinder.h"
#include "platform/xr/sim/SimRoom.h"

class SimCameraImage;

// The phone camera's optics for one configuration and screen.
struct SimOptics {
    float verticalFieldOfView = 62;  // degrees along the sensor's long side (the phone's height)
    glm::ivec2 sensor{640, 480};     // landscape: long side first
    glm::ivec2 screen{540, 1170};
    // Tangents of the half angles in the phone's frame: x right, y up (portrait).
    glm::vec2 HalfTangents() const;
    // Direction in the phone's frame through a point of the sensor image (u along the long
    // side from the phone's top, v along the short side from its left; 0..1).
    glm::vec3 SensorRay(glm::vec2 imageUv) const;
    // The screen's projection (portrait, what the app's AR camera uses).
    glm::mat4 ScreenProjection(float nearPlane, float farPlane) const;
    // Maps screen UV (u right, v up) to camera-image UV: image = M * (u, v, 1, 0).
    glm::mat4 DisplayMatrix() const;
    // The projection the image camera renders the sensor image with (phone frame rolled onto
    // the landscape sensor).
    glm::mat4 SensorProjection(float nearPlane, float farPlane) const;
};

class SimDevice : public XRProvider {
public:
    SimDevice();
    ~SimDevice() override;

    // Loads content/rooms/NAME.json (or a path); false with a message.
    bool LoadRoom(const std::string& roomsFolder, const std::string& name, std::string& error);
    void UseRoom(SimRoom room);
    const SimRoom& room() const { return room_; }
    SimRoom& room() { return room_; }
    void Seed(uint32_t seed);

    SimMotion& motion() { return motion_; }
    // Scripts and tests: room light, forced reasons.
    void SetLightLevel(float level);
    // Switches a named light of the room; false when there is none of that name.
    bool SetLampOn(const std::string& name, bool on);
    void ForceNotTrackingReason(NotTrackingReason reason);
    void ClearForcedReason();

    // Whether images are rendered (needs a graphics device); depth is always computed. Images
    // switched back on catch up at once with the pose of that moment, so a run that draws only
    // some frames never shows a stale picture.
    void SetRenderImages(bool on) { renderImages_ = on; }
    // Renders the image now if a camera frame went without one (for a picture taken at once).
    void CatchUpImage();
    // FNV-1a hash of the last camera image's pixels; 0 when none was read back.
    uint64_t CameraImageHash();
    float exposure() const { return exposure_; }
    const SimOptics& optics() const { return optics_; }
    SimPlaneFinder& planeFinder() { return finder_; }

    // Numbers for benchmarks and traces.
    struct Stats {
        float brightness = 0;    // mean luminance of the view before exposure
        float featureScore = 0;  // 0..1
        float linearSpeed = 0, angularSpeed = 0;
        float trackingEvidence = 0;
    };
    const Stats& stats() const { return stats_; }

    // XRProvider
    void SetRunning(bool running) override;
    void Reset() override;
    void Update(double time, double deltaTime) override;
    bool isTracking() const override { return running_ && tracking_; }
    NotTrackingReason notTrackingReason() const override;
    Pose devicePose() const override { return pose_; }
    float fieldOfView() const override;
    const std::vector<XRPlaneData>& planes() const override { return finder_.planes(); }
    XRPlaneChanges TakePlaneChanges() override { return finder_.TakeChanges(); }
    void SetPlaneDetection(bool horizontal, bool vertical) override {
        horizontal_ = horizontal;
        vertical_ = vertical;
    }
    std::vector<XRCameraConfiguration> configurations() const override { return configurations_; }
    std::optional<XRCameraConfiguration> currentConfiguration() const override;
    bool SetCurrentConfiguration(const XRCameraConfiguration& configuration) override;
    std::optional<XRCameraFrame> TakeFrame() override {
        return std::exchange(frame_, std::nullopt);
    }
    std::shared_ptr<Texture> cameraImage() const override;
    bool supportsEnvironmentDepth() const override { return depthSupported_; }
    // Phones without a depth sensor or the motion stereo to estimate one.
    void SetDepthSupported(bool supported) { depthSupported_ = supported; }
    // Whether the simulated phone of that model measures depth (every model but a few).
    static bool ModelMeasuresDepth(const std::string& deviceModel);
    void SetEnvironmentDepthRequested(bool on) override { depthRequested_ = on; }
    const XRDepthImage* environmentDepth() const override {
        return depth_.width ? &depth_ : nullptr;
    }

    // Runs the per-frame simulation without rendering (benchmarks): sampling, tracking, planes.
    void Simulate(double time, double deltaTime);

    static constexpr float kPlaneRange = 4.5f;  // metres a surface is mapped within
    static constexpr float kDepthRange = 5.0f;  // metres of depth estimates
    static constexpr float kDarkLuminance =
        0.04f;  // below this a surface gives no features or depth

private:
    void SampleView(double deltaTime);
    void UpdateTracking(double deltaTime);
    XRLightEstimate EstimateLight() const;
    void ComputeDepth(double time);
    void UpdateOptics();

    SimRoom room_;
    SimPlaneFinder finder_;
    SimMotion motion_;
    std::mt19937 random_;
    Pose pose_, lastPose_;
    bool havePose_ = false;
    bool running_ = false;
    bool tracking_ = false;
    bool trackedBefore_ = false;
    bool relocalizing_ = false;
    NotTrackingReason reason_ = NotTrackingReason::Initializing;
    std::optional<NotTrackingReason> forced_;
    float evidence_ = 0;
    float badFor_ = 0, goodFor_ = 0;
    NotTrackingReason condition_ = NotTrackingReason::None;
    bool horizontal_ = true, vertical_ = true;
    Stats stats_;
    glm::vec3 meanRadiance_{0};
    float exposure_ = 1;
    int frameIndex_ = 0;
    double time_ = 0;
    double nextFrameAt_ = 0;
    std::vector<XRCameraConfiguration> configurations_;
    size_t current_ = 0;
    std::optional<XRCameraFrame> frame_;
    bool depthRequested_ = false;
    bool depthSupported_ = true;
    XRDepthImage depth_;
    bool renderImages_ = true;
    bool imageBehind_ = false;  // a camera frame passed without its image
    SimOptics optics_;
    std::unique_ptr<SimCameraImage> image_;
};
