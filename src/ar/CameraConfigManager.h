#pragma once
// Lists the device's camera configurations by a readable description, activates the one
// closest to the quality tier's targets (frame rate, GPU and CPU image heights), and lets the
// debug dropdown activate any other. Lists and chooses again after every configuration
// update.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/ui/Dropdown.h"
#include "platform/xr/ARCameraManager.h"
#include "src/app/Singleton.h"
#include "src/storage/ServerConfig.h"

namespace Vexo::AR {

class XRCameraConfigurationExtensionsVexo {
public:
    // "GPU 1920x1080 30 FPS, No Depth, CPU 640x480"; a range reads "15-30 FPS".
    static std::string Description(const XRCameraConfiguration& configuration);
};

class CameraConfigManager : public Util::Singleton<CameraConfigManager> {
public:
    enum class LogLevel : int32_t { None = 0, Debug = 1 };

    Event<> ConfigurationsUpdated;
    std::vector<std::string> ConfigurationNames;
    int ActiveConfigurationIndex = -1;
    std::optional<ARCameraConfig> aRCameraConfig;
    Ref<ARCameraManager> cameraManager;
    LogLevel logLevel = LogLevel::None;

    void ActivateConfiguration(int index);
    // Forgets the names, so the next frame lists and chooses again.
    void Reset();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("cameraManager", cameraManager);
        v("logLevel", logLevel);
    }

    // One listing and choice (also used by tests without a frame loop).
    void ListAndChoose();

private:
    void Log(const std::string& text) const;
    void OnConfigUpdated();
    static std::optional<ARCameraConfig> TierTargets();
    Connection configUpdated_;
};

class CameraConfigManagerUI : public Behaviour {
public:
    Ref<Dropdown> dropdown;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("dropdown", dropdown);
    }

private:
    void Fill();
    void OnValueChanged(int value);
    Connection configurationsUpdated_;
};

}  // namespace Vexo::AR
