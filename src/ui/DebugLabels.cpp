/*
 * Fills the testers' labels from the running services, by three routes. Labels with an Update read
 * their source again on every frame, so they need no connection. The device, app configuration and
 * version labels set their text once, on enable or start. The two configuration labels connect to
 * a service event in OnEnable and drop it in OnDisable, so a disabled label no longer refreshes.
 */
#include "src/ui/DebugLabels.h"

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/InstallPaths.h"
#include "src/app/AppConfigManager.h"
#include "src/ar/CameraConfigManager.h"
#include "src/ar/TrackingManager.h"
#include "src/net/ServerConfigManager.h"
#include "src/render/EffectsManager.h"
#include "src/render/GraphicsManager.h"
#include "src/storage/NumberText.h"

namespace {
const char* OnOff(bool on) {
    return on ? "Enabled" : "Disabled";
}
}  // namespace

namespace Vexo::Kestrani {

void AACameraLabel::Update() {
    SetText(OnOff(Effects::EffectsManager::Instance()->AAEnabled()));
}

void PPEffectsLabel::Update() {
    SetText(OnOff(Effects::EffectsManager::Instance()->EffectsEnabled()));
}

// The scene search runs once per enable; Update only follows the kept reference.
void DepthOcclusionLabel::OnEnable() {
    occlusion_ = FindObjectOfType<AROcclusionManager>();
}

void DepthOcclusionLabel::Update() {
    const AROcclusionManager* occlusion = occlusion_.get();
    // "Disabled" covers both a missing occlusion manager and one that is switched off.
    SetText(OnOff(occlusion && occlusion->enabled()));
}

void ResolutionLabel::Update() {
    SetText(Data::detail::NumberText(
        EngineGraphics::GraphicsManager::Instance()->CurrentScreenResolutionRatio()));
}

void ARCameraConfigLabel::OnEnable() {
    SetText("Loading...");
    AR::CameraConfigManager* manager = AR::CameraConfigManager::Instance();
    updated_ = manager->ConfigurationsUpdated.Connect({this, &ARCameraConfigLabel::Refresh});
    // Already listed: no update may come until the tier changes.
    if (!manager->ConfigurationNames.empty()) Refresh();
}

// The connection ends by itself, so a manager already gone is never touched.
void ARCameraConfigLabel::OnDisable() {
    updated_.Disconnect();
}

// "Unavailable" means no manager, no camera or an empty configuration list; "Error!" means
// configurations exist but none is current.
void ARCameraConfigLabel::Refresh() {
    const AR::CameraConfigManager* manager = AR::CameraConfigManager::Existing();
    const ARCameraManager* camera = manager ? manager->cameraManager.get() : nullptr;
    if (!camera) {
        SetText("Unavailable");
        return;
    }
    const std::vector<XRCameraConfiguration> all = camera->GetConfigurations();
    if (all.empty()) {
        SetText("Unavailable");
        return;
    }
    const std::optional<XRCameraConfiguration> current = camera->currentConfiguration();
    SetText(current ? AR::XRCameraConfigurationExtensionsVexo::Description(*current) : "Error!");
}

}  // namespace Vexo::Kestrani

namespace Vexo::UI::Debug {

void DeviceModelLabel::OnEnable() {
    SetText(SystemInfo::deviceModel());
}

void TrackingStateLabel::Update() {
    const AR::TrackingManager* tracking = AR::TrackingManager::Existing();
    // Returning before SetText leaves the last shown text in place.
    if (!tracking) return;
    // The progress is printed as a plain decimal, so 0.5 gives "(0.5)" after the state's name.
    SetText(AR::ToString(tracking->GetTrackingState()) + " (" +
            Data::detail::NumberText(tracking->TrackingProgress()) + ")");
}

}  // namespace Vexo::UI::Debug

namespace Vexo::Data {

// Read once, so a configuration change after the first frame would not show.
void AppConfigUILabel::Start() {
    SetText(AppConfigManager::Instance()->Config().name);
}

}  // namespace Vexo::Data

namespace Vexo::Util {

void VersionLabel::Start() {
    Result<std::string> text =
        ReadWholeFile<std::string>(InstallPaths::ContentDir() / "version.txt", kMaxWholeFileBytes);
    // The result is tested before it is dereferenced, since a failed read holds no string.
    if (text && !text->empty()) SetText(*text);
}

}  // namespace Vexo::Util

namespace Vexo::Data::Debug {

void ServerConfigDebugPanel::OnEnable() {
    updated_ = ServerConfigManager::Instance()->ConfigUpdated.Connect(
        {this, &ServerConfigDebugPanel::Refresh});
    // The event reports only later changes, so this call shows the configuration that is already
    // active.
    Refresh();
}

void ServerConfigDebugPanel::OnDisable() {
    updated_.Disconnect();
}

void ServerConfigDebugPanel::Refresh() {
    SetText(ServerConfigManager::Instance()->ActiveConfig().Description());
}

}  // namespace Vexo::Data::Debug
