#pragma once
// The remote per-device configuration: graphics tiers, frame rates and feature switches. A plain
// record; its field order is the key order of the server document and of the stored copy. It
// lives with the stored record that holds that copy; net fetches and checks the documents.
#include <string>
#include <vector>

#include "src/storage/ARQuality.h"

namespace Vexo::AR {

// The AR camera configuration a tier asks for.
struct ARCameraConfig {
    bool SetTargetFps = true;
    int TargetFps = 30;
    bool SetTargetRezCPU = true;
    int TargetRezCPU = 480;
    bool SetTargetRezGPU = true;
    int TargetRezGPU = 480;

    // One "Name: value" line per field, for logs and the debug panel.
    std::string Description() const;

    template <class V>
    void Fields(V& v) {
        v("SetTargetFps", SetTargetFps);
        v("TargetFps", TargetFps);
        v("SetTargetRezCPU", SetTargetRezCPU);
        v("TargetRezCPU", TargetRezCPU);
        v("SetTargetRezGPU", SetTargetRezGPU);
        v("TargetRezGPU", TargetRezGPU);
    }
};

}  // namespace Vexo::AR

namespace Vexo::Data {

// One graphics tier.
struct QualitySettingsConfig {
    float masterResolution = 0.5f;
    bool effects = false;
    bool realtimeReflections = false;
    bool antialiasing = false;
    bool realTimeShadow = false;
    int vsyncAR = 0;
    int vsyncUI = 0;
    bool occlusion = false;
    AR::ARCameraConfig arCameraConfig;

    std::string Description() const;

    template <class V>
    void Fields(V& v) {
        v("masterResolution", masterResolution);
        v("effects", effects);
        v("realtimeReflections", realtimeReflections);
        v("antialiasing", antialiasing);
        v("realTimeShadow", realTimeShadow);
        v("vsyncAR", vsyncAR);
        v("vsyncUI", vsyncUI);
        v("occlusion", occlusion);
        v("arCameraConfig", arCameraConfig);
    }
};

// Target frame rates a configuration may ask for; beyond them a rate is a busy loop or a stall.
inline constexpr int kMinTargetFramerate = 1;
inline constexpr int kMaxTargetFramerate = 240;
inline bool TargetFramerateInRange(int fps) {
    return fps >= kMinTargetFramerate && fps <= kMaxTargetFramerate;
}

// Held by value, so every record owns its own three tiers.
struct ServerConfig {
    Data::QualitySettingsConfig lowSettings;
    Data::QualitySettingsConfig mediumSettings;
    Data::QualitySettingsConfig highSettings;
    int appTargetFramerate = 45;
    int uiTargetFramerate = 30;
    bool videoRecordingEnabled = false;
    float version = 1.0f;
    std::string deviceModel = "default_local";

    // The tier for the user's quality choice; any value other than HIGH or MEDIUM reads LOW.
    const Data::QualitySettingsConfig& QualitySettingsConfig(Storage::ARQuality quality) const;
    std::string Description() const;
    // Puts `fallback`'s value in place of each frame rate out of range; one warning text each.
    std::vector<std::string> KeepFrameratesInRange(const ServerConfig& fallback);

    template <class V>
    void Fields(V& v) {
        v("lowSettings", lowSettings);
        v("mediumSettings", mediumSettings);
        v("highSettings", highSettings);
        v("appTargetFramerate", appTargetFramerate);
        v("uiTargetFramerate", uiTargetFramerate);
        v("videoRecordingEnabled", videoRecordingEnabled);
        v("version", version);
        v("deviceModel", deviceModel);
    }
};

}  // namespace Vexo::Data
