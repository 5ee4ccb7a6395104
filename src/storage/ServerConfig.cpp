/*
 * Turns the remote configuration into readable text, picks a graphics tier and repairs frame
 * rates. The Description methods nest: a configuration's text holds its three tiers, and each
 * tier's text ends with its camera settings. They are written out by hand, apart from Fields, so a
 * new field shows up here only once it is added. KeepFrameratesInRange alone changes the record.
 */
#include "src/storage/ServerConfig.h"

#include "src/storage/NumberText.h"

using Vexo::Data::detail::BoolText;
using Vexo::Data::detail::NumberText;

namespace Vexo::AR {

std::string ARCameraConfig::Description() const {
    return "SetTargetFps: " + BoolText(SetTargetFps) + "\nTargetFps: " + NumberText(TargetFps) +
           "\nSetTargetRezCPU: " + BoolText(SetTargetRezCPU) +
           "\nTargetRezCPU: " + NumberText(TargetRezCPU) +
           "\nSetTargetRezGPU: " + BoolText(SetTargetRezGPU) +
           "\nTargetRezGPU: " + NumberText(TargetRezGPU);
}

}  // namespace Vexo::AR

namespace Vexo::Data {

// The camera text has no leading line break, so its first entry shares the label's line:
// "arCameraConfig: SetTargetFps: True".
std::string QualitySettingsConfig::Description() const {
    return "masterResolution: " + NumberText(masterResolution) + "\neffects: " + BoolText(effects) +
           "\nrealtimeReflections: " + BoolText(realtimeReflections) +
           "\nantialiasing: " + BoolText(antialiasing) +
           "\nrealTimeShadow: " + BoolText(realTimeShadow) + "\nvsyncAR: " + NumberText(vsyncAR) +
           "\nvsyncUI: " + NumberText(vsyncUI) + "\nocclusion: " + BoolText(occlusion) +
           "\narCameraConfig: " + arCameraConfig.Description();
}

// The reference points into this record and must not outlive it.
const QualitySettingsConfig& ServerConfig::QualitySettingsConfig(Storage::ARQuality quality) const {
    switch (quality) {
        case Storage::ARQuality::HIGH:
            return highSettings;
        case Storage::ARQuality::MEDIUM:
            return mediumSettings;
        default:
            return lowSettings;
    }
}

std::string ServerConfig::Description() const {
    return "\nlowSettings: " + lowSettings.Description() +
           "\nmediumSettings: " + mediumSettings.Description() +
           "\nhighSettings: " + highSettings.Description() +
           "\nappTargetFramerate: " + NumberText(appTargetFramerate) +
           "\nuiTargetFramerate: " + NumberText(uiTargetFramerate) +
           "\nversion: " + NumberText(version) +
           "\nvideoRecordingEnabled: " + BoolText(videoRecordingEnabled) +
           "\ndeviceModel: " + deviceModel;
}

// With a fallback of 45, a rate of 0 becomes 45 while 240 stays, since both limits are allowed. An
// empty result means nothing was replaced.
std::vector<std::string> ServerConfig::KeepFrameratesInRange(const ServerConfig& fallback) {
    std::vector<std::string> warnings;
    auto keep = [&](const char* name, int& rate, int previous) {
        if (TargetFramerateInRange(rate)) return;
        warnings.push_back("Ignoring " + std::string(name) + " " + std::to_string(rate) +
                           ": it must lie between " + std::to_string(kMinTargetFramerate) +
                           " and " + std::to_string(kMaxTargetFramerate) + "; keeping " +
                           std::to_string(previous) + ".");
        // Assigned after the warning is built, because that text quotes the rejected rate. The
        // fallback's rate is not checked, so it must already be in range.
        rate = previous;
    };
    keep("appTargetFramerate", appTargetFramerate, fallback.appTargetFramerate);
    keep("uiTargetFramerate", uiTargetFramerate, fallback.uiTargetFramerate);
    return warnings;
}

}  // namespace Vexo::Data
