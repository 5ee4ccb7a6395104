/*
 * An empty ConfigurationNames list is the signal to work: Update calls ListAndChoose until the
 * camera delivers configurations, and a server config update clears the list to start over.
 * ListAndChoose fills the names, moves ActiveConfigurationIndex to the chosen entry and raises
 * ConfigurationsUpdated, from which the dropdown refills itself. A choice in the dropdown travels
 * back through ActivateConfiguration as an index into that same list.
 */
#include "src/ar/CameraConfigManager.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "src/net/ServerConfigManager.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::AR {

namespace {
// A float in the shortest usual form: 600 reads 600, 0.5 reads 0.5.
std::string Number(float f) {
    char text[32];
    // Six significant digits are kept, so 1234567 would read 1.23457e+06; even the longest such
    // form fits the buffer.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
    return text;
}
}  // namespace

// The text also serves as an identity: ActivateConfiguration compares it with the listed name, so
// a difference in a field not printed here goes unnoticed there.
std::string XRCameraConfigurationExtensionsVexo::Description(const XRCameraConfiguration& c) {
    std::string fps = std::to_string(c.minFrameRate);
    if (c.maxFrameRate != c.minFrameRate) fps += "-" + std::to_string(c.maxFrameRate);
    return "GPU " + std::to_string(c.resolution.x) + "x" + std::to_string(c.resolution.y) + " " +
           fps + " FPS" + ", " + (c.requiresDepthSensor ? "Supports Depth" : "No Depth") +
           ", CPU " + std::to_string(c.cpuResolution.x) + "x" + std::to_string(c.cpuResolution.y);
}

// Without a server config there are no targets, and the caller gets an empty optional. The quality
// tier is read from local storage on each call, so a changed setting counts from the next call.
std::optional<ARCameraConfig> CameraConfigManager::TierTargets() {
    if (!Data::ServerConfigManager::IsInstantiated()) return std::nullopt;
    const auto quality =
        Storage::LocalStorageManager::Instance()->ExperienceData().settingsData.quality;
    return Data::ServerConfigManager::Instance()
        ->ActiveConfig()
        .QualitySettingsConfig(quality)
        .arCameraConfig;
}

void CameraConfigManager::Log(const std::string& text) const {
    if (logLevel == LogLevel::Debug) Debug::Log("[CameraConfigManager] " + text);
}

void CameraConfigManager::Start() {
    if (!cameraManager) cameraManager = FindObjectOfType<ARCameraManager>();
    if (Data::ServerConfigManager::IsInstantiated()) aRCameraConfig = TierTargets();
}

void CameraConfigManager::OnEnable() {
    if (Data::ServerConfigManager::IsInstantiated())
        configUpdated_ = Data::ServerConfigManager::Instance()->ConfigUpdated.Connect(
            {this, &CameraConfigManager::OnConfigUpdated});
}

void CameraConfigManager::OnDisable() {
    configUpdated_.Disconnect();
}

void CameraConfigManager::OnConfigUpdated() {
    aRCameraConfig = TierTargets();
    Reset();
}

void CameraConfigManager::Reset() {
    ConfigurationNames = {};
}

void CameraConfigManager::Update() {
    if (ConfigurationNames.empty()) ListAndChoose();
}

void CameraConfigManager::ListAndChoose() {
    // Returning here or on an empty list leaves the names empty, so Update tries again on the next
    // frame.
    if (!cameraManager || !cameraManager->subsystemRunning()) return;
    const std::vector<XRCameraConfiguration> configurations = cameraManager->GetConfigurations();
    if (configurations.empty()) return;
    const std::optional<XRCameraConfiguration> current = cameraManager->currentConfiguration();
    // Index 0 stands when the camera reports no current configuration or one that is not in the
    // list.
    ActiveConfigurationIndex = 0;
    ConfigurationNames = {};
    for (size_t i = 0; i < configurations.size(); ++i) {
        ConfigurationNames.push_back(
            XRCameraConfigurationExtensionsVexo::Description(configurations[i]));
        if (current && *current == configurations[i])
            ActiveConfigurationIndex = static_cast<int>(i);
    }
    const ARCameraConfig targets = aRCameraConfig.value_or(ARCameraConfig{});
    // With no target enabled the camera keeps its configuration, but listeners are still told that
    // the list is ready.
    if (!targets.SetTargetFps && !targets.SetTargetRezCPU && !targets.SetTargetRezGPU) {
        ConfigurationsUpdated.Invoke();
        return;
    }
    Log("Looking for config with " +
        (targets.SetTargetFps ? "FPS:" + std::to_string(targets.TargetFps) : std::string(", ")) +
        (targets.SetTargetRezGPU ? "GPU:" + std::to_string(targets.TargetRezGPU)
                                 : std::string(", ")) +
        (targets.SetTargetRezCPU ? "CPU:" + std::to_string(targets.TargetRezCPU) : std::string()));
    struct Distances {
        int fps, gpu, cpu;
    };
    // Only the upper frame rate and the image heights count: a 15-30 FPS configuration is at
    // distance 0 from a target of 30.
    auto distances = [&](const XRCameraConfiguration& c) {
        return Distances{std::abs(c.maxFrameRate - targets.TargetFps),
                         std::abs(c.resolution.y - targets.TargetRezGPU),
                         std::abs(c.cpuResolution.y - targets.TargetRezCPU)};
    };
    bool foundBetter = false;
    for (size_t i = 0; i < configurations.size(); ++i) {
        const Distances d = distances(configurations[i]);
        // The best distances are taken afresh on each pass because ActiveConfigurationIndex moves
        // whenever a better entry is found.
        const Distances b =
            distances(configurations[static_cast<size_t>(ActiveConfigurationIndex)]);
        Log("Checking " + ConfigurationNames[i] +
            ", configFpsDist=" + Number(static_cast<float>(d.fps)) +
            ", configRezGPUDist=" + Number(static_cast<float>(d.gpu)) +
            ", configRezCPUDist=" + Number(static_cast<float>(d.cpu)));
        // Better: no enabled distance larger, at least one smaller.
        bool worse = false, smaller = false;
        // Take targets of 30 FPS and GPU height 1080, with a best entry of 60 FPS at 1080,
        // distances 30 and 0. An entry of 30 FPS at 720 has 0 and 360: it gains on one but loses
        // on the other, so it is passed over. One of 30 FPS at 1080 has 0 and 0 and replaces the
        // best. Equal distances keep the earlier choice, so list order and the starting
        // configuration can affect the result.
        auto compare = [&](bool on, int mine, int best) {
            if (!on) return;
            worse = worse || mine > best;
            smaller = smaller || mine < best;
        };
        compare(targets.SetTargetFps, d.fps, b.fps);
        compare(targets.SetTargetRezGPU, d.gpu, b.gpu);
        compare(targets.SetTargetRezCPU, d.cpu, b.cpu);
        if (!worse && smaller) {
            Log("Found CameraConfig that better matches target: " + ConfigurationNames[i]);
            ActiveConfigurationIndex = static_cast<int>(i);
            foundBetter = true;
        }
    }
    if (foundBetter) {
        cameraManager->SetCurrentConfiguration(
            configurations[static_cast<size_t>(ActiveConfigurationIndex)]);
        Log("Activating target config: " +
            ConfigurationNames[static_cast<size_t>(ActiveConfigurationIndex)]);
    } else {
        Log("Cound not find config with target FPS: " + std::to_string(targets.TargetFps) +
            ", sticking with config: " +
            (current ? XRCameraConfigurationExtensionsVexo::Description(*current)
                     : std::string("none reported")));
    }
    // Raised last, so listeners read the final names and index.
    ConfigurationsUpdated.Invoke();
}

void CameraConfigManager::ActivateConfiguration(int index) {
    // The list is fetched again because the index refers to the names stored earlier. The
    // configuration is applied only if the description at that index still matches; otherwise the
    // active index stays as it was.
    const std::vector<XRCameraConfiguration> configurations =
        cameraManager ? cameraManager->GetConfigurations() : std::vector<XRCameraConfiguration>{};
    if (configurations.empty()) {
        Log("Unable to change camera configuration. [error 1]");
        return;
    }
    if (index >= 0 && index < static_cast<int>(configurations.size()) &&
        index < static_cast<int>(ConfigurationNames.size())) {
        const std::string name = XRCameraConfigurationExtensionsVexo::Description(
            configurations[static_cast<size_t>(index)]);
        if (name == ConfigurationNames[static_cast<size_t>(index)]) {
            Log("activated configuration: " + name);
            ActiveConfigurationIndex = index;
            cameraManager->SetCurrentConfiguration(configurations[static_cast<size_t>(index)]);
        } else {
            Log("CONFIGURATION NAME MISMATCH! NATIVE ARRAY CHANGED which means we need to rethink "
                "this "
                "implementation, always request the array when the dropdown gets populated.");
        }
        return;
    }
    Log("Unable to change camera configuration. [error 2]");
}

void CameraConfigManagerUI::OnEnable() {
    auto* manager = CameraConfigManager::Instance();
    configurationsUpdated_ =
        manager->ConfigurationsUpdated.Connect({this, &CameraConfigManagerUI::Fill});
    // Filling before the listener is attached keeps this first SetValue from coming back as a
    // user's choice.
    Fill();
    if (dropdown)
        dropdown->onValueChanged.AddListener({this, &CameraConfigManagerUI::OnValueChanged});
}

void CameraConfigManagerUI::OnDisable() {
    // This clears every listener added to the dropdown's event, including those added by other
    // code.
    if (dropdown) dropdown->onValueChanged.RemoveAllListeners();
    configurationsUpdated_.Disconnect();
}

void CameraConfigManagerUI::Fill() {
    auto* manager = CameraConfigManager::Instance();
    // Just after a Reset the names are empty, so the dropdown keeps its old options until the next
    // listing.
    if (!dropdown || manager->ConfigurationNames.empty()) return;
    dropdown->ClearOptions();
    dropdown->AddOptions(manager->ConfigurationNames);
    dropdown->SetValue(manager->ActiveConfigurationIndex);
}

void CameraConfigManagerUI::OnValueChanged(int value) {
    auto* manager = CameraConfigManager::Instance();
    // Only the upper bound is checked here; ActivateConfiguration rejects negative values.
    if (dropdown && !dropdown->options.empty() &&
        value < static_cast<int>(manager->ConfigurationNames.size()))
        manager->ActivateConfiguration(value);
}

}  // namespace Vexo::AR
