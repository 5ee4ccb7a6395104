// The testers' panel in the running menu: reachable only where the app configuration enables
// it (the host's --debug-panel), its labels reporting the live services, the error-message
// switch, the lighting panel tuning the lighting service, and the camera configuration label
// over a device's configurations.
#include <sstream>

#include "platform/render/RenderEnvironment.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/xr/ARCameraManager.h"
#include "src/ar/CameraConfigManager.h"
#include "src/menu/DataManager.h"
#include "src/net/ServerConfigManager.h"
#include "src/render/EffectsManager.h"
#include "src/render/LightingManager.h"
#include "src/ui/DebugLabels.h"
#include "tests/src/ar/ArFixture.h"
#include "tests/src/ui/PanelFixture.h"

namespace {

// Opens the panel through the same menu switch a tester would use, and reads its labels and
// controls by object name.
class DebugPanel : public PanelFixture {
protected:
    // Inactive objects are searched too. A missing object or Text gives "(no <name>)" instead of a
    // null access, so a failed comparison names the label that was not found.
    std::string Label(const std::string& name) const {
        GameObject* o = FindObjectByName(name, true);
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "(no " + name + ")";
    }
    // Asks about the whole parent chain, since a panel switched on under a hidden parent is not
    // open.
    bool Open() const { return FindObjectByName("DebugPanel", true)->activeInHierarchy(); }
    // The override and the stored settings are put in place before the menu is entered, because
    // the menu's switch must already be showing when it is tapped.
    void OpenPanel() {
        Vexo::Data::AppConfigManager::debugPanelEnabledOverride = true;
        Store(R"({"sound": true, "quality": 1})");
        EnterMenu();
        Tap("Menu/debugPanelToggle");
        ASSERT_TRUE(Open());
    }
    // Gives null both when the object is missing and when it lacks the component, so callers
    // assert the result before using it.
    template <class T>
    T* Control(const std::string& name) const {
        GameObject* o = FindObjectByName(name, true);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(DebugPanel, TheSwitchToItShowsOnlyWhereTheConfigurationEnablesIt) {
    Store(R"({"sound": true})");
    EnterMenu();
    // The search includes inactive objects: the switch must exist in the menu and be turned off,
    // which differs from not being there.
    GameObject* opener = FindObjectByName("debugPanelToggle", true);
    ASSERT_TRUE(opener);
    EXPECT_FALSE(opener->activeSelf()) << "the shipped configurations keep it hidden";
}

TEST_F(DebugPanel, OpensFromTheMenuAndReportsTheRunningServices) {
    Vexo::Data::AppConfigManager::debugPanelEnabledOverride = true;
    Store(R"({"sound": true, "quality": 1})");
    EnterMenu();
    Tap("Menu/debugPanelToggle");
    ASSERT_TRUE(Open());
    // Gives the labels frames in which to fill in their text before they are read.
    RunFrames(2);
    EXPECT_EQ(Label("VersionLabel"), "Version: 1.0 (development)");
    EXPECT_EQ(Label("AppConfigUILabel"), "Environment: Development");
    EXPECT_EQ(Label("DeviceModelLabel"), "Device: " + SystemInfo::deviceModel());
    EXPECT_EQ(Label("TrackingStateLabel"), "Tracking: NotTracking (0)");
    EXPECT_EQ(Label("ResolutionLabel"), "Resolution: 0.6");
    EXPECT_EQ(Label("PPEffectsLabel"), "Post effects: Disabled");
    EXPECT_EQ(Label("AACameraLabel"), "Anti-aliasing: Enabled");
    // The expected text is built from the active configuration itself. The search for a known
    // fragment further down guards against both sides being empty in the same way.
    const std::string config = Label("ServerConfigDebugPanel");
    EXPECT_EQ(config,
              "Remote configuration:" +
                  Vexo::Data::ServerConfigManager::Instance()->ActiveConfig().Description());
    EXPECT_NE(config.find("lowSettings: masterResolution: 0.5"), std::string::npos);
    // The labels that read every frame follow a change at once.
    Vexo::Effects::EffectsManager::Instance()->SetPostEffects(true);
    RunFrames(1);
    EXPECT_EQ(Label("PPEffectsLabel"), "Post effects: Enabled");

    // The error-message switch starts from the service and writes back to it.
    auto* toggle = FindObjectByName("UserFacingErrorsToggle")->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->isOn());
    Tap("DebugPanel/UserFacingErrorsToggle");
    // The toggle started on, so one tap turns it off, and the service's flag has to follow without
    // a frame in between.
    EXPECT_FALSE(Vexo::Kestrani::DataManager::Instance()->ShowUserFacingErrors);

    // The same menu switch closes the panel again.
    Tap("Menu/debugPanelToggle");
    EXPECT_FALSE(Open());
}

TEST_F(DebugPanel, LightingPanelTunesTheServiceLiveAndHandsBackItsForceUpdate) {
    OpenPanel();
    auto* lighting = Vexo::Lighting::LightingManager::Instance();
    // Set before the lighting panel opens, so that a panel which pushed its own slider positions
    // into the service on opening would be caught by the comparisons below.
    lighting->globalIntensityMultiplier = 0.5f;
    lighting->ReflectionIntensityMultiplier = 2.5f;
    lighting->useLightAREstimation = false;
    lighting->SetMainLightShadows(false);
    auto* intensity = Control<Slider>("lightIntensitySlider");
    auto* reflection = Control<Slider>("reflectionIntensitySlider");
    auto* arLight = Control<Toggle>("useARLightToggle");
    auto* shadows = Control<Toggle>("useDyanaliccShadows");
    ASSERT_TRUE(intensity && reflection && arLight && shadows);
    // A reference to the live settings, so later reads show what the lights do now. The starting
    // values are copied further down for the same reason.
    const RenderSettings& env = RenderEnvironment::settings();

    // Whatever the switch was before, the panel holds it on and hands it back on close.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "forceUpdate was on" : "forceUpdate was off");
        lighting->forceUpdate = before;
        Tap("DebugPanel/LightingSettingsToggle");
        ASSERT_TRUE(FindObjectByName("LightingSettings", true)->activeInHierarchy());
        EXPECT_TRUE(lighting->forceUpdate);
        // Opening shows the service's values and leaves them as they were.
        EXPECT_FLOAT_EQ(intensity->value(), lighting->globalIntensityMultiplier);
        EXPECT_FLOAT_EQ(reflection->value(), lighting->ReflectionIntensityMultiplier);
        EXPECT_EQ(arLight->isOn(), lighting->useLightAREstimation);
        EXPECT_EQ(shadows->isOn(), lighting->DynamicShadows());
        // The taps belong to the first round only. The second would flip both toggles back, and it
        // starts from the values the first one left, 1.5 for both sliders.
        if (!before) {
            EXPECT_FLOAT_EQ(lighting->globalIntensityMultiplier, 0.5f);
            EXPECT_FLOAT_EQ(lighting->ReflectionIntensityMultiplier, 2.5f);
            const glm::vec4 ambient = env.ambientLight;
            const float reflections = env.reflectionIntensity;
            // The checks below compare by ratio, and a starting value of zero would satisfy them
            // without any change.
            ASSERT_GT(ambient.x, 0);
            ASSERT_GT(reflections, 0);
            // A tap in the middle of a 0..3 slider sets 1.5; the lights follow while open.
            Tap("LightingSettings/lightIntensitySlider");
            EXPECT_FLOAT_EQ(lighting->globalIntensityMultiplier, 1.5f);
            // The multiplier went from 0.5 to 1.5, so the ambient light must be three times as
            // strong.
            EXPECT_NEAR(env.ambientLight.x, ambient.x * 3, 1e-4);
            Tap("LightingSettings/reflectionIntensitySlider");
            EXPECT_FLOAT_EQ(lighting->ReflectionIntensityMultiplier, 1.5f);
            // Here the multiplier drops from 2.5 to 1.5, which leaves 0.6 of the starting
            // reflection strength.
            EXPECT_NEAR(env.reflectionIntensity, reflections * 1.5f / 2.5f, 1e-4);
            Tap("LightingSettings/useDyanaliccShadows");
            EXPECT_TRUE(lighting->DynamicShadows());
            Tap("LightingSettings/useARLightToggle");
            EXPECT_TRUE(lighting->useLightAREstimation);
        }
        Tap("DebugPanel/LightingSettingsToggle");
        EXPECT_FALSE(FindObjectByName("LightingSettings", true)->activeInHierarchy());
        // Compared with the value before opening, not with false: in the second round the switch
        // was already on and must remain on.
        EXPECT_EQ(lighting->forceUpdate, before);
        // Closed, its controls no longer reach the service.
        intensity->SetValue(0.25f);
        // The slider was moved to 0.25 while closed, and the service still holds the 1.5 tapped in
        // the first round.
        EXPECT_FLOAT_EQ(lighting->globalIntensityMultiplier, 1.5f);
        // Moves the slider back to the service's value without raising its change event.
        intensity->SetValueWithoutNotify(1.5f);
    }

    // Closing the whole testers' panel over it hands the switch back too.
    lighting->forceUpdate = false;
    Tap("DebugPanel/LightingSettingsToggle");
    EXPECT_TRUE(lighting->forceUpdate);
    // The lighting panel is still open here, so it is closed by its parent being hidden and not by
    // its own switch. The force update has to be handed back on that way out as well.
    Tap("Menu/debugPanelToggle");
    EXPECT_FALSE(Open());
    EXPECT_FALSE(lighting->forceUpdate);
}

// The lighting service's frame report reaches the lighting panel's label while it is open.
TEST_F(DebugPanel, LightingPanelShowsTheLightingServicesFrameReport) {
    OpenPanel();
    Tap("DebugPanel/LightingSettingsToggle");
    RunFrames(1);
    std::ostringstream report;
    // The expected text is asked from the service directly, with no frame in between, so it
    // describes the same state as the label.
    Vexo::Lighting::LightingManager::Instance()->BuildTextureInfo(report);
    EXPECT_EQ(Label("LightingFrameInfo"), report.str());
    EXPECT_NE(report.str().find("brightness : "), std::string::npos);
}

TEST_F(DebugPanel, DepthOcclusionLabelFollowsTheOcclusionComponent) {
    OpenPanel();
    auto* occlusion = FindObjectOfType<AROcclusionManager>();
    ASSERT_TRUE(occlusion);
    // On, off and on again covers a change in both directions, whatever state the component
    // started in.
    for (const bool on : {true, false, true}) {
        occlusion->SetEnabled(on);
        RunFrames(1);
        EXPECT_EQ(Label("DepthOcclusionLabel"),
                  std::string("Depth occlusion: ") + (on ? "Enabled" : "Disabled"));
    }
}

// This world holds just the label, with no occlusion component to find. The label must treat that
// as disabled and still write its text.
TEST_F(DebugPanel, DepthOcclusionLabelWithoutAnOcclusionComponentSaysDisabled) {
    GameObject* labelObject = GameObject::Create("Label");
    Text* text = labelObject->AddComponent<Text>();
    labelObject->AddComponent<Vexo::Kestrani::DepthOcclusionLabel>()->prefix = "Depth: ";
    RunFrames(1);
    EXPECT_EQ(text->text, "Depth: Disabled");
}

// The label against the device's list: none, a list without a current one, and a current one.
class CameraConfigLabel : public ArFixture {};

TEST_F(CameraConfigLabel, ShowsLoadingThenWhatTheDeviceReports) {
    auto* cameraManager = camera->gameObject()->AddComponent<ARCameraManager>();
    auto* manager = Make<Vexo::AR::CameraConfigManager>(
        [&](Vexo::AR::CameraConfigManager* m) { m->cameraManager = cameraManager; });
    GameObject* labelObject = GameObject::Create("Label");
    Text* text = labelObject->AddComponent<Text>();
    auto* label = labelObject->AddComponent<Vexo::Kestrani::ARCameraConfigLabel>();
    label->prefix = "Camera: ";
    // The prefix is set after the component was added, so switching the label off and on makes it
    // write its first text again, now with the prefix.
    label->SetEnabled(false);
    label->SetEnabled(true);
    EXPECT_EQ(text->text, "Camera: Loading...");

    // The device has listed no configurations yet, so the label changes from "Loading..." to
    // "Unavailable".
    manager->ConfigurationsUpdated.Invoke();
    EXPECT_EQ(text->text, "Camera: Unavailable");

    const XRCameraConfiguration hd{{1920, 1080}, 30, 30, {640, 480}, false};
    device->configurationList = {hd};
    // A list with no current entry is a separate case from an empty list, and the label reports it
    // as an error.
    device->current.reset();
    manager->ConfigurationsUpdated.Invoke();
    EXPECT_EQ(text->text, "Camera: Error!");

    // The current configuration is an index into the list, so 0 selects the single entry. Its
    // parts appear in the text as picture size 1920x1080, 30 frames a second, no depth, and CPU
    // image 640x480.
    device->current = 0;
    manager->ConfigurationsUpdated.Invoke();
    EXPECT_EQ(text->text, "Camera: GPU 1920x1080 30 FPS, No Depth, CPU 640x480");

    // Disabled, it no longer listens.
    label->SetEnabled(false);
    // A label still listening would now turn to "Unavailable", as it did for the empty list above.
    // The unchanged text shows that disabling it ended the subscription.
    device->configurationList.clear();
    manager->ConfigurationsUpdated.Invoke();
    EXPECT_EQ(text->text, "Camera: GPU 1920x1080 30 FPS, No Depth, CPU 640x480");
}

}  // namespace
