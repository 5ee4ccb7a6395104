#pragma once
// Applies the remote configuration's graphics tier: target frame rate and vertical sync by
// section (the AR frame rate in placement and the experience, the AR vertical sync only in the
// experience), and the render resolution as a ratio of the native display size. A scene may
// set its own resolution profile, which with RealTimeUpdates lowers the ratio while the frame
// rate is below 30. Also counts frames per second for a label, and decides whether the UI
// makes room for a display notch (re-evaluated when the locale changes).
// Main thread only.
#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "src/app/SectionType.h"
#include "src/app/Singleton.h"
#include "src/app/UXManager.h"
#include "src/render/GraphicsConfig.h"

namespace Vexo::EngineGraphics {

class GraphicsManager : public Util::Singleton<GraphicsManager> {
public:
    enum class LogLevel { None = 0, Debug = 1 };

    bool AllowOverride = true;        // scenes may set their GraphicsConfig
    bool RealTimeUpdates = false;     // dynamic resolution allowed at all
    bool IsDebuggingNotch = false;    // notch room in the desktop editor
    bool IsRenderingNotched = false;  // read by the UI
    Ref<GraphicsConfig> Config;
    Ref<Text> FPSLabel;
    int avgFrameRate = 0;  // of the last frame
    // Device-model fragments exempt from notch room while English is selected.
    std::vector<std::string> excludedNotchedDevices;
    LogLevel logLevel = LogLevel::None;

    float CurrentScreenResolutionRatio() const { return currentScreenResolutionRatio; }
    // The remote configuration has been applied.
    bool Configset() const { return configset; }

    // The scene's profile (none: the default one); applies its maximum ratio. Ignored unless
    // AllowOverride.
    void SetCurrentConfig(GraphicsConfig* config);
    void UpdateNotchDetection();
    // The live instance's IsRenderingNotched; false without one.
    static bool RenderingNotched();

    void Awake() override;
    void OnEnable() override;
    // Takes the native size and the default profile, subscribes, applies the configuration.
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // "[GraphicsManager] " and the message, at Debug only.
    void Log(const std::string& message) const;

    template <class V>
    void Fields(V& v) {
        v("AllowOverride", AllowOverride);
        v("RealTimeUpdates", RealTimeUpdates);
        v("IsDebuggingNotch", IsDebuggingNotch);
        v("Config", Config);
        v("FPSLabel", FPSLabel);
        v("excludedNotchedDevices", excludedNotchedDevices);
        v("logLevel", logLevel);
    }

private:
    Connection configUpdated_;
    Connection sectionChanged_;
    float currentScreenResolutionRatio = 1;
    bool configset = false;
    float counter = 0;     // seconds since the last dynamic-resolution check
    float fpscounter = 0;  // seconds since the label last changed
    Ref<GraphicsConfig> currentConfig;
    Ref<GraphicsConfig> defaultConfig;
    int currentFramerate = 0;
    float nativeWidth = 1080;
    float nativeHeight = 2340;

    void Subscribe();
    void Unsubscribe();
    void OnConfigUpdated();
    void OnSectionChanged(SectionType section);
    void ApplyConfig();
    void UpdateFramerate();
    void UpdateVSync();
    void SetResolutionRatio(float ratio);
    bool IsExemptDevice() const;

    SectionType section = SectionType::Loading;
    bool started = false;
};

}  // namespace Vexo::EngineGraphics
