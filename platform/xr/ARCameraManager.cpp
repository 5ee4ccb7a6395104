/*
 * Connects two components to the runtime's Camera stage: one turns device frames into
 * frameReceived events and sets the camera's projection, the other copies the device's pose onto
 * its object. Configuration and image queries go to the current provider on each call and come
 * back empty, false or null without one. Of the frame data, only the last display matrix is kept
 * here.
 */
#include "platform/xr/ARCameraManager.h"

#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/xr/XRRuntime.h"

bool ARCameraManager::subsystemRunning() const {
    const ARSessionState s = XRRuntime::sessionState();
    return XRRuntime::provider() && isActiveAndEnabled() && permissionGranted() &&
           (s == ARSessionState::SessionInitializing || s == ARSessionState::SessionTracking);
}

bool ARCameraManager::permissionGranted() const {
    return XRRuntime::cameraPermissionGranted();
}

std::vector<XRCameraConfiguration> ARCameraManager::GetConfigurations() const {
    XRProvider* device = XRRuntime::provider();
    return device ? device->configurations() : std::vector<XRCameraConfiguration>{};
}

std::optional<XRCameraConfiguration> ARCameraManager::currentConfiguration() const {
    XRProvider* device = XRRuntime::provider();
    return device ? device->currentConfiguration() : std::nullopt;
}

bool ARCameraManager::SetCurrentConfiguration(const XRCameraConfiguration& configuration) {
    XRProvider* device = XRRuntime::provider();
    return device && device->SetCurrentConfiguration(configuration);
}

std::shared_ptr<Texture> ARCameraManager::cameraImage() const {
    XRProvider* device = XRRuntime::provider();
    return device ? device->cameraImage() : nullptr;
}

void ARCameraManager::OnEnable() {
    listener_ = XRRuntime::AddListener(XRRuntime::Stage::Camera, [this] { OnFrame(); });
}

void ARCameraManager::OnDisable() {
    listener_.Disconnect();
}

void ARCameraManager::OnFrame() {
    XRProvider* device = XRRuntime::provider();
    if (!device) return;
    std::optional<XRCameraFrame> frame = device->TakeFrame();
    // TakeFrame gives a frame only if one arrived since the last call, so a pump between two
    // camera frames ends here without an event.
    if (!frame) return;
    ARCameraFrameEventArgs args;
    const XRLightEstimate& e = frame->lightEstimate;
    // Tests one bit of the request. A request of 5 (1 + 4) admits ambient intensity and spherical
    // harmonics, while 5 & 2 is 0, so both ambient colour fields stay empty. Listeners see an
    // unrequested value just like one the device did not estimate.
    const auto wants = [&](LightEstimation f) {
        return (static_cast<int>(requestedLightEstimation) & static_cast<int>(f)) != 0;
    };
    if (wants(LightEstimation::AmbientIntensity))
        args.lightEstimation.averageBrightness = e.averageBrightness;
    if (wants(LightEstimation::AmbientColor)) {
        args.lightEstimation.averageColorTemperature = e.averageColorTemperature;
        args.lightEstimation.colorCorrection = e.colorCorrection;
    }
    if (wants(LightEstimation::MainLightDirection))
        args.lightEstimation.mainLightDirection = e.mainLightDirection;
    if (wants(LightEstimation::MainLightIntensity)) {
        args.lightEstimation.mainLightColor = e.mainLightColor;
        args.lightEstimation.mainLightIntensityLumens = e.mainLightIntensityLumens;
    }
    if (wants(LightEstimation::AmbientSphericalHarmonics))
        args.lightEstimation.ambientSphericalHarmonics = e.ambientSphericalHarmonics;
    args.timestamp = frame->timestamp;
    args.projectionMatrix = frame->projectionMatrix;
    args.displayMatrix = frame->displayMatrix;
    // A frame without a display matrix leaves the previous one in display_, although the event's
    // own field is then empty.
    if (frame->displayMatrix) display_ = *frame->displayMatrix;
    if (auto image = device->cameraImage()) args.textures.push_back(image);
    // The projection is set before the event is invoked, so listeners already find the camera
    // updated. Without a matrix the camera keeps the projection it had.
    if (Camera* camera = GetComponent<Camera>(); camera && frame->projectionMatrix)
        camera->SetProjectionMatrix(*frame->projectionMatrix);
    frameReceived.Invoke(args);
}

void ARPoseDriver::OnEnable() {
    // Runs on each Camera-stage pump, whether or not a new camera frame came with it. Without a
    // provider the object stays at its last pose.
    listener_ = XRRuntime::AddListener(XRRuntime::Stage::Camera, [this] {
        XRProvider* device = XRRuntime::provider();
        if (!device) return;
        // The pose is in the session's space: relative to the parent (the session origin).
        const Pose pose = device->devicePose();
        transform()->SetLocalPosition(pose.position);
        transform()->SetLocalRotation(pose.rotation);
    });
}

void ARPoseDriver::OnDisable() {
    // The listener captures this, so it has to be disconnected before the component goes away.
    listener_.Disconnect();
}
