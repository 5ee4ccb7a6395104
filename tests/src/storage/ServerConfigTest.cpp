/*
 * Checks the remote configuration as a plain value type: choosing a quality tier, the readable
 * description, and JSON in both directions. The expected texts are spelled out in full, so adding,
 * renaming or reordering a field in the configuration means changing them here too. The
 * description and the JSON document differ in field order and number format, and are therefore
 * compared separately.
 */
#include "src/storage/ServerConfig.h"

#include <gtest/gtest.h>

#include "platform/engine/Json.h"

using Vexo::Data::ServerConfig;
using Vexo::Storage::ARQuality;

TEST(ServerConfig, QualityChoicePicksItsTierAndAnythingElseReadsLow) {
    ServerConfig config;
    // Three different resolutions make the returned number tell which tier was picked. The cases 3
    // and -1 lie outside the three choices and must give the low tier's 0.25.
    config.lowSettings.masterResolution = 0.25f;
    config.mediumSettings.masterResolution = 0.5f;
    config.highSettings.masterResolution = 1.0f;
    const std::pair<int, float> cases[] = {
        {0, 0.25f}, {1, 0.5f}, {2, 1.0f}, {3, 0.25f}, {-1, 0.25f}};
    for (const auto& [quality, resolution] : cases)
        EXPECT_EQ(config.QualitySettingsConfig(static_cast<ARQuality>(quality)).masterResolution,
                  resolution)
            << "quality " << quality;
}

TEST(ServerConfig, DescriptionsNameEveryFieldWithPlainNumbers) {
    ServerConfig config;
    // Only the medium tier is changed, so the low and high texts below also show that the tiers do
    // not share values.
    config.mediumSettings.masterResolution = 0.75f;
    config.mediumSettings.effects = true;
    config.mediumSettings.vsyncAR = 2;
    config.mediumSettings.occlusion = true;
    config.mediumSettings.arCameraConfig.SetTargetRezGPU = false;
    config.mediumSettings.arCameraConfig.TargetFps = 60;
    config.appTargetFramerate = 60;
    config.version = 1.25f;
    config.videoRecordingEnabled = true;
    config.deviceModel = "quarn_4a_5g";

    const std::string defaultCamera =
        "SetTargetFps: True\nTargetFps: 30\nSetTargetRezCPU: True\nTargetRezCPU: 480\n"
        "SetTargetRezGPU: True\nTargetRezGPU: 480";
    const std::string defaultTier =
        "masterResolution: 0.5\neffects: False\nrealtimeReflections: False\nantialiasing: False\n"
        "realTimeShadow: False\nvsyncAR: 0\nvsyncUI: 0\nocclusion: False\narCameraConfig: " +
        defaultCamera;
    const std::string mediumTier =
        "masterResolution: 0.75\neffects: True\nrealtimeReflections: False\nantialiasing: False\n"
        "realTimeShadow: False\nvsyncAR: 2\nvsyncUI: 0\nocclusion: True\narCameraConfig: "
        "SetTargetFps: True\nTargetFps: 60\nSetTargetRezCPU: True\nTargetRezCPU: 480\n"
        "SetTargetRezGPU: False\nTargetRezGPU: 480";
    EXPECT_EQ(Vexo::AR::ARCameraConfig().Description(), defaultCamera);
    EXPECT_EQ(config.lowSettings.Description(), defaultTier);
    // The text starts with a line break because each top-level field, the first included, is
    // written as break, name, value. A tier's own first field follows its name on the same line.
    EXPECT_EQ(config.Description(),
              "\nlowSettings: " + defaultTier + "\nmediumSettings: " + mediumTier +
                  "\nhighSettings: " + defaultTier +
                  "\nappTargetFramerate: 60\nuiTargetFramerate: 30\nversion: 1.25"
                  "\nvideoRecordingEnabled: True\ndeviceModel: quarn_4a_5g");

    // Whole and tiny values stay in plain decimal form.
    config.version = 1;
    // The closing line break in the searched text matters: without it "version: 1" would also
    // match "1.0" or "1.25".
    EXPECT_NE(config.Description().find("\nversion: 1\n"), std::string::npos);
    config.version = 0.0001f;
    // A small value must not switch to exponent form such as 1e-04.
    EXPECT_NE(config.Description().find("\nversion: 0.0001\n"), std::string::npos);
}

TEST(ServerConfig, DocumentHasEveryKeyInOrderOnOneLine) {
    // One text serves the three tiers, since they start with the same defaults.
    const std::string tier =
        R"({"masterResolution":0.5,"effects":false,"realtimeReflections":false,"antialiasing":false,)"
        R"("realTimeShadow":false,"vsyncAR":0,"vsyncUI":0,"occlusion":false,"arCameraConfig":)"
        R"({"SetTargetFps":true,"TargetFps":30,"SetTargetRezCPU":true,"TargetRezCPU":480,)"
        R"("SetTargetRezGPU":true,"TargetRezGPU":480}})";
    // Here videoRecordingEnabled comes before version and the number is written as 1.0, while
    // Description puts version first and writes 1.
    EXPECT_EQ(
        ToJsonText(ServerConfig()),
        R"({"lowSettings":)" + tier + R"(,"mediumSettings":)" + tier + R"(,"highSettings":)" +
            tier +
            R"(,"appTargetFramerate":45,"uiTargetFramerate":30,"videoRecordingEnabled":false,)"
            R"("version":1.0,"deviceModel":"default_local"})");
}

TEST(ServerConfig, PartialDocumentKeepsDefaultsAndIgnoresUnknownKeys) {
    ServerConfig config;
    // An empty string means the text was read without error, even with the unknown key "extra" in
    // it.
    ASSERT_EQ(FromJsonText(
                  R"({"highSettings":{"arCameraConfig":{"TargetFps":60}},"extra":1,"version":2})",
                  config),
              "");
    EXPECT_EQ(config.highSettings.arCameraConfig.TargetFps, 60);
    // Reading merges at depth: naming TargetFps alone leaves its neighbour in the same nested
    // object at 480.
    EXPECT_EQ(config.highSettings.arCameraConfig.TargetRezCPU, 480);
    EXPECT_EQ(config.mediumSettings.arCameraConfig.TargetFps, 30)
        << "each tier owns its camera config";
    EXPECT_EQ(config.version, 2.0f);
    EXPECT_EQ(config.deviceModel, "default_local");
}
