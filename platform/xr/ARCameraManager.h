#pragma once
// The AR camera: on the object of the app's AR camera. Each new device frame raises
// frameReceived (light estimate, projection and display matrices, timestamp) inside the
// platform's frame pump and sets the camera's projection to the device's. It lists the
// device's camera configurations and reads or changes the current one, hands out the camera
// image as a texture, and reports the camera permission (from the OS layer). Main thread only.
#include <optional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/xr/XRProvider.h"

class Texture;

enum class LightEstimation : int32_t {
    None = 0,
    AmbientIntensity = 1,
    AmbientColor = 2,
    AmbientSphericalHarmonics = 4,
    MainLightDirection = 8,
    MainLightIntensity = 16,
    Everything = 31
};

struct ARLightEstimationData {
    std::optional<float> averageBrightness;
    std::optional<float> averageColorTemperature;
    std::optional<glm::vec4> colorCorrection;
    std::optional<glm::vec3> mainLightDirection;
    std::optional<glm::vec4> mainLightColor;
    std::optional<float> mainLightIntensityLumens;
    std::optional<SphericalHarmonicsL2> ambientSphericalHarmonics;
};

struct ARCameraFrameEventArgs {
    ARLightEstimationData lightEstimation;
    std::optional<double> timestamp;  // seconds
    std::optional<glm::mat4> projectionMatrix;
    std::optional<glm::mat4> displayMatrix;
    std::vector<std::shared_ptr<Texture>> textures;
};

class ARCameraManager final : public Behaviour {
public:
    LightEstimation requestedLightEstimation = LightEstimation::Everything;

    Event<ARCameraFrameEventArgs> frameReceived;

    // The device's camera runs while the session does and the permission is granted.
    bool subsystemRunning() const;
    bool permissionGranted() const;

    // The device's configurations, in its order; empty without a device.
    std::vector<XRCameraConfiguration> GetConfigurations() const;
    std::optional<XRCameraConfiguration> currentConfiguration() const;
    // False when the device does not offer it.
    bool SetCurrentConfiguration(const XRCameraConfiguration& configuration);

    // The latest camera image (the configuration's GPU size), or none.
    std::shared_ptr<Texture> cameraImage() const;
    // The latest display matrix (screen UV to image UV), identity before the first frame.
    const glm::mat4& displayMatrix() const { return display_; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("requestedLightEstimation", requestedLightEstimation);
    }

private:
    void OnFrame();
    Connection listener_;
    glm::mat4 display_{1};
};

// Moves its object to the device's pose every frame (the AR camera follows the phone).
class ARPoseDriver final : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    template <class V>
    void Fields(V&) {}

private:
    Connection listener_;
};
