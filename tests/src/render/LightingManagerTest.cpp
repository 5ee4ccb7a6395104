// The lighting manager: the authored look blended with each frame's light estimate by the
// look's weights, the global multipliers and their tweens, the quality switches, the clock.
#include "src/render/LightingManager.h"

#include <glm/gtc/epsilon.hpp>

#include "platform/render/RenderEnvironment.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PinnedClock.h"

using Vexo::Kestrani::TimeType;
using Vexo::Lighting::LightingManager;

namespace {

// The two colours differ in red, green and blue, so a value taken from the wrong source shows up
// in each of them. Half way between them lies (0.55, 0.6, 0.85).
constexpr glm::vec4 kAuthored{0.9f, 0.8f, 0.7f, 1};
constexpr glm::vec4 kEstimated{0.2f, 0.4f, 1.0f, 1};

// The fixture builds a look with a main and a secondary light, plus a bare default look, but no
// manager: `lighting` stays null until a test calls Wake with the switches it wants. A test that
// wakes a second manager destroys the first one beforehand. Frames are raised by hand on the
// camera, so the estimate changes just when a test says so.
class LightingManagerTest : public EngineFixture {
protected:
    LightingManagerTest() {
        GameObject* cam = GameObject::Create("ARCamera");
        camera = cam->AddComponent<ARCameraManager>();
        main = GameObject::Create("Sun")->AddComponent<Light>();
        fill = GameObject::Create("Fill")->AddComponent<Light>();
        fill->type = LightType::Point;
        GameObject* go = GameObject::Create("Look");
        look = go->AddComponent<LightingConfig>();
        look->MainLight = main;
        look->MainLightColor = kAuthored;
        look->MainLightIntensity = 0.9f;
        look->AmbientLightColor = {0.3f, 0.3f, 0.4f, 1};
        look->ReflectionIntensity = 0.8f;
        look->SecundaryLights.push_back({fill, {0.5f, 0.6f, 0.7f, 1}, 0.4f});
        fallback = GameObject::Create("Default")->AddComponent<LightingConfig>();
    }
    // The render settings are static and outlive the scene; without the reset, one test's ambient
    // light and reflections would leak into the next.
    ~LightingManagerTest() override { RenderEnvironment::Reset(); }

    // The manager woken as the main scene wakes it, the default look applied.
    void Wake(bool estimation = true, bool direction = true, bool harmonics = false) {
        GameObject* go = GameObject::Create("LightingManager");
        // The switches, the default look and the camera must be in place before the manager wakes,
        // because waking applies the default look and starts listening to the camera.
        go->SetActive(false);
        lighting = go->AddComponent<LightingManager>();
        lighting->useLightAREstimation = estimation;
        lighting->useARLightDirection = direction;
        lighting->useARHarmonics = harmonics;
        lighting->defaultLightingConfig = fallback;
        lighting->SetCameraManager(camera);
        go->SetActive(true);
    }

    // One camera frame with a full estimate (direction optional), as the platform raises it.
    void Frame(std::optional<glm::vec3> direction = glm::vec3(0, -1, 0),
               glm::vec4 correction = glm::vec4(1)) {
        ARCameraFrameEventArgs args;
        ARLightEstimationData& e = args.lightEstimation;
        e.averageBrightness = 0.6f;
        e.averageColorTemperature = 4200;
        e.colorCorrection = correction;
        // An empty optional stands for a frame in which the platform gave no direction, which the
        // manager must tell apart from a real vector.
        e.mainLightDirection = direction;
        e.mainLightColor = kEstimated;
        e.mainLightIntensityLumens = 2.0f;
        // The probe is part of each estimate raised here; whether the manager keeps it depends on
        // its own harmonics switch.
        SphericalHarmonicsL2 sh;
        sh.AddAmbientLight({0.1f, 0.2f, 0.3f});
        e.ambientSphericalHarmonics = sh;
        // Invoke calls the listeners directly, so the effect of a frame can be checked on the next
        // line without running the engine.
        camera->frameReceived.Invoke(args);
    }

    // Compares all four components, alpha included, each within 1e-4.
    static bool Near(glm::vec4 a, glm::vec4 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

    ARCameraManager* camera = nullptr;
    Light* main = nullptr;
    Light* fill = nullptr;
    LightingConfig* look = nullptr;
    LightingConfig* fallback = nullptr;
    LightingManager* lighting = nullptr;
};

// Main light, secondary light and ambient for each weight of the estimate: 0 keeps the look as
// authored (also when the estimate is switched off altogether), 1 takes the estimate.
TEST_F(LightingManagerTest, EachWeightBlendsTheEstimateIntoTheLook) {
    struct Case {
        const char* name;
        bool estimation;
        float blend;
        glm::vec4 mainColor;
        float mainIntensity;
        glm::vec4 ambient;
        float reflection;
    };
    const glm::vec4 half = (kAuthored + kEstimated) * 0.5f;
    // Bias 0.5 and intensity 2.0 cancel out, so the estimated ambient equals the estimated colour,
    // (0.2, 0.4, 1.0).
    const glm::vec4 estimatedAmbient = kEstimated * 0.5f * 2.0f;  // colour x bias x intensity
    // The half row averages look and estimate: intensity (0.9 + 2.0) / 2 = 1.45, and reflection
    // (0.8 + 1.0) / 2 = 0.9, since a full weight takes reflection to 1. The first row has weight 1
    // with the estimate off, so the switch must win over the weight; the last one has weight 3 and
    // must match weight 1.
    for (const Case& c : {
             Case{"off", false, 1, kAuthored, 0.9f, look->AmbientLightColor, 0.8f},
             Case{"none", true, 0, kAuthored, 0.9f, look->AmbientLightColor, 0.8f},
             Case{"half", true, 0.5f, half, 1.45f,
                  (look->AmbientLightColor + estimatedAmbient) * 0.5f, 0.9f},
             Case{"all", true, 1, kEstimated, 2.0f, estimatedAmbient, 1.0f},
             Case{"clamped", true, 3, kEstimated, 2.0f, estimatedAmbient, 1.0f},
         }) {
        SCOPED_TRACE(c.name);
        // The look holds separate weights; they get the same value here so that one number per row
        // describes the whole expected result.
        look->ARLightBlend = look->ARReflectivityBlend = c.blend;
        look->ARLightSecundaryBlend = c.blend;
        Wake(c.estimation);
        lighting->SetOverrideConfig(look);
        Frame();
        // Relights explicitly so that the rows are compared alike, including the one with the
        // estimate off, where the frame is not what applies the look.
        lighting->UpdateAll();
        EXPECT_TRUE(Near(main->color, c.mainColor));
        EXPECT_NEAR(main->intensity, c.mainIntensity, 1e-4f);
        EXPECT_TRUE(Near(RenderEnvironment::settings().ambientLight, c.ambient));
        EXPECT_NEAR(RenderEnvironment::settings().reflectionIntensity, c.reflection, 1e-4f);
        // Repeats the manager's rule for the weight: zero with the estimate off, otherwise clamped
        // to 0..1. At 0.5 the secondary light comes out as (0.35, 0.5, 0.85).
        const float s = c.estimation ? std::clamp(c.blend, 0.0f, 1.0f) : 0.0f;
        EXPECT_TRUE(Near(fill->color, glm::mix(glm::vec4(0.5f, 0.6f, 0.7f, 1), kEstimated, s)));
        EXPECT_FLOAT_EQ(fill->intensity, 0.4f) << "secondary lights keep their strength";
        // The next row wakes a manager of its own. This one has to be gone at once, or two of them
        // would be lighting the same lights.
        DestroyImmediate(lighting->gameObject());
    }
}

TEST_F(LightingManagerTest, BeforeAnyEstimateAFullBlendIsWhiteAtZero) {
    look->ARLightBlend = 1;
    Wake();
    lighting->SetOverrideConfig(look);
    // No frame has been raised, so the weight of 1 shows the estimate's starting values: white,
    // with no intensity. A look with full weight is therefore dark until the first estimate
    // arrives.
    EXPECT_TRUE(Near(main->color, glm::vec4(1)));
    EXPECT_FLOAT_EQ(main->intensity, 0);
}

// Colour correction reaches the main light only; the global multipliers reach every light.
TEST_F(LightingManagerTest, CorrectionTintsOnlyTheMainLightAndMultipliersEveryLight) {
    Wake();
    lighting->SetOverrideConfig(look);
    Frame(glm::vec3(0, -1, 0), {0.5f, 1, 1, 1});
    // Checked without UpdateAll, as the frame itself relights the scene. Red is 0.9 x 0.5 = 0.45,
    // while green has a correction of 1 and stays at 0.8.
    EXPECT_NEAR(main->color.x, kAuthored.x * 0.5f, 1e-5f);
    EXPECT_NEAR(main->color.y, kAuthored.y, 1e-5f);
    lighting->globalColorMultiplier = {1, 0.5f, 1, 1};
    lighting->globalIntensityMultiplier = 2;
    // The offset is added to the multiplier, not to the finished intensity: 2 - 0.5 = 1.5, so the
    // secondary light gets 0.4 x 1.5 = 0.6. Adding it last would give 0.4 x 2 - 0.5 = 0.3.
    lighting->globalLightOffset = -0.5f;
    lighting->UpdateAll();
    EXPECT_NEAR(fill->color.x, 0.5f, 1e-5f) << "no correction on secondary lights";
    EXPECT_NEAR(fill->color.y, 0.3f, 1e-5f);
    EXPECT_NEAR(fill->intensity, 0.4f * 1.5f, 1e-5f);
    EXPECT_NEAR(main->intensity, 0.9f * 1.5f, 1e-5f);
    // The ambient colour takes both the colour and the intensity factor: green is 0.3 x 0.5 x 1.5
    // = 0.225.
    EXPECT_TRUE(Near(RenderEnvironment::settings().ambientLight,
                     look->AmbientLightColor * glm::vec4(1, 0.5f, 1, 1) * 1.5f))
        << "no correction on the ambient light";
}

// Without a direction object the estimate turns the light; with one, it decides until an
// estimated direction arrives, and then the two blend by the weight.
TEST_F(LightingManagerTest, TheMainLightPointsByTheEstimateAndTheDirectionObject) {
    look->ARLightBlend = 0.5f;
    Wake();
    lighting->SetOverrideConfig(look);
    Frame(glm::vec3(1, 0, 0));
    // The weight is 0.5, yet the light turns all the way to the estimate: with no direction object
    // there is nothing to blend with.
    EXPECT_LT(glm::distance(main->transform()->forward(), glm::vec3(1, 0, 0)), 1e-3f);

    // Two units above the object, so the authored direction is (0, -2, 0). Its length counts in
    // the blend further down.
    main->transform()->SetPosition({0, 2, 0});
    Transform* towards = GameObject::Create("Towards")->transform();
    towards->SetPosition({0, 0, 0});
    look->MainLightColorDirectionObject = towards;
    // A new manager has not seen the direction from the frame above; the old one would still hold
    // it, and the object would not decide alone.
    DestroyImmediate(lighting->gameObject());
    Wake();
    lighting->SetOverrideConfig(look);
    Frame(std::nullopt);
    EXPECT_FALSE(lighting->arLightDirectionSet);
    EXPECT_LT(glm::distance(main->transform()->forward(), glm::vec3(0, -1, 0)), 1e-3f);
    Frame(glm::vec3(0, 0, 1));
    // (0, -2, 0) and (0, 0, 1) half way: (0, -1, 0.5).
    EXPECT_LT(glm::distance(main->transform()->forward(), glm::normalize(glm::vec3(0, -1, 0.5f))),
              1e-3f);
}

// Frames arrive only while the manager is enabled with the estimate on, and from the camera it
// is given now; with harmonics the ambient light becomes the estimated probe.
TEST_F(LightingManagerTest, FramesReachItFromItsCameraAndHarmonicsBecomeTheAmbientProbe) {
    // Full weight, so the light shows the estimate's own intensity and a received frame can be
    // read straight off it.
    look->ARLightBlend = 1;
    Wake(true, true, true);
    lighting->SetOverrideConfig(look);
    Frame();
    EXPECT_TRUE(lighting->frameEventSet);
    EXPECT_FLOAT_EQ(main->intensity, 2.0f);
    ASSERT_TRUE(lighting->sphericalHarmonics);
    EXPECT_EQ(RenderEnvironment::settings().ambientMode, AmbientMode::Skybox);
    EXPECT_EQ(RenderEnvironment::settings().ambientProbe, *lighting->sphericalHarmonics);

    auto* other = GameObject::Create("Other")->AddComponent<ARCameraManager>();
    lighting->SetCameraManager(other);
    // A marker value: had the old camera still been heard, its frame would have overwritten this
    // with 2.
    lighting->arMainIntensity = 5;
    Frame();  // on the old camera: nobody listens there now
    EXPECT_FLOAT_EQ(lighting->arMainIntensity, 5);
    lighting->SetEnabled(false);
    EXPECT_FALSE(lighting->frameEventSet);
    // Changed while the manager is disabled, so that enabling it again picks up the new switch
    // together with the new camera.
    lighting->useARHarmonics = false;
    lighting->SetEnabled(true);
    // Frame() raises its event on the first camera, so the second one needs its own. The 3 differs
    // from both the marker and the earlier 2.
    ARCameraFrameEventArgs args;
    args.lightEstimation.mainLightIntensityLumens = 3;
    other->frameReceived.Invoke(args);
    EXPECT_FLOAT_EQ(lighting->arMainIntensity, 3);
    // The first frame did leave a probe behind, so finding none here means that it was dropped
    // along the way.
    EXPECT_FALSE(lighting->sphericalHarmonics) << "no harmonics asked for: none kept";
}

TEST_F(LightingManagerTest, TheDefaultLookIsAppliedWithoutBecomingTheOverride) {
    Wake();
    EXPECT_EQ(lighting->currentConfig(), fallback);
    lighting->SetOverrideConfig(look);
    EXPECT_EQ(lighting->overrideLightingConfig.get(), look);
    // Applying the default look changes the current one but leaves the remembered override alone,
    // so the two can differ; code that wants the look in force must ask currentConfig().
    lighting->SetOverrideConfig(fallback);
    EXPECT_EQ(lighting->currentConfig(), fallback);
    EXPECT_EQ(lighting->overrideLightingConfig.get(), look);
    lighting->SetOverrideConfig(look);
    lighting->ResetOverrideConfig();
    EXPECT_EQ(lighting->currentConfig(), fallback);
}

// Each step of a global tween re-lights the scene; a new one stops the running one where it
// is; the reflection tween needs a look to act on.
TEST_F(LightingManagerTest, GlobalTweensRelightEveryStepAndReplaceEachOther) {
    Wake();
    lighting->SetOverrideConfig(look);
    bool done = false;
    // From 1 to 3 in one second, so about 2 after half of it. The bounds of 1.5 and 2.5 leave room
    // for the size of a frame step.
    lighting->UpdateGlobalIntensity(3, 1, 0, Ease::Linear, [&] { done = true; });
    RunFor(0.5);
    const float reached = lighting->globalIntensityMultiplier;
    EXPECT_GT(reached, 1.5f);
    EXPECT_LT(reached, 2.5f);
    // The offset is still 0 here, so the multiplier alone scales the authored 0.9.
    EXPECT_NEAR(main->intensity, 0.9f * reached, 1e-4f) << "applied on the step";
    lighting->UpdateGlobalIntensity(0, 1, 0, Ease::Linear);
    // Long enough for both tweens to have ended: if the first were still running, it would have
    // set `done` and pulled the multiplier towards 3.
    RunFor(1.2);
    EXPECT_FALSE(done) << "the first one was stopped, not completed";
    EXPECT_FLOAT_EQ(lighting->globalIntensityMultiplier, 0);
    EXPECT_FLOAT_EQ(main->intensity, 0);

    // These three act on different values and run side by side; each must reach its end, so
    // starting one must not stop the others.
    lighting->UpdateGlobalColor({1, 0, 0, 1}, 0.2f, 0, Ease::Linear);
    lighting->UpdateGlobalLightOffset(1, 0.2f, 0, Ease::Linear);
    lighting->UpdateReflectionIntensity(0.2f, 0.2f, 0, Ease::Linear);
    RunFor(0.4);
    EXPECT_TRUE(Near(fill->color, {0.5f, 0, 0, 1}));
    // The multiplier is still 0 from the tween before, so the offset carries the light alone: 0.4
    // x (0 + 1) = 0.4.
    EXPECT_FLOAT_EQ(fill->intensity, 0.4f);
    // Unlike the other tweens, which change the manager's own multipliers, this one writes into
    // the look, so the look keeps 0.2 afterwards.
    EXPECT_FLOAT_EQ(look->ReflectionIntensity, 0.2f);
    EXPECT_NEAR(RenderEnvironment::settings().reflectionIntensity, 0.2f, 1e-5f);

    // With no look in force there is nothing to write to, and the caller gets back an inactive
    // tween.
    lighting->SetOverrideConfig(nullptr);
    EXPECT_FALSE(lighting->UpdateReflectionIntensity(1, 1, 0, Ease::Linear).IsActive());
}

// The quality tier's switches: soft shadows on the look's main light, and every probe's refresh.
TEST_F(LightingManagerTest, ShadowAndReflectionSwitchesReachTheLightAndEveryProbe) {
    auto* probe = GameObject::Create("Probe")->AddComponent<ReflectionProbe>();
    probe->mode = ReflectionProbeMode::Realtime;
    look->ProbeComponentConfigs.push_back({probe, 0.6f});
    look->UseRealtimeReflections = true;
    Wake();
    lighting->SetOverrideConfig(look);
    EXPECT_FLOAT_EQ(probe->intensity, 0.6f);
    const int renders = probe->renderCount();
    // Goes through both directions and ends on false, because the redraw check below needs a probe
    // that no longer refreshes each frame.
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        lighting->SetMainLightShadows(on);
        lighting->SetRealtimeReflectionCubeMap(on);
        EXPECT_EQ(main->shadows, on ? LightShadows::Soft : LightShadows::None);
        EXPECT_EQ(probe->refreshMode, on ? ReflectionProbeRefreshMode::EveryFrame
                                         : ReflectionProbeRefreshMode::OnAwake);
    }
    lighting->UpdateAll();
    EXPECT_GT(probe->renderCount(), renders) << "drawn once when it is not drawn every frame";
    auto map = std::make_shared<Cubemap>(4);
    lighting->UpdateReflectionCubeMap(map);
    lighting->UpdateAll();
    // Compares shared pointers, so the very map that was handed in must arrive in the settings.
    EXPECT_EQ(RenderEnvironment::settings().customReflection, map);
}

TEST_F(LightingManagerTest, NightRunsFromTheStartHourUntilTheEndHour) {
    Wake();
    struct Case {
        int hour, minute, start, end;
        TimeType expected;
    };
    // The span wraps past midnight, so an hour is night from the start hour on or before the end
    // hour: 4:59 is still night and 5:00 is day. In the last two rows 21:00 and 5:30 would come
    // out the other way round with 19 and 5, which shows that the fields are read.
    for (Case c : {Case{19, 0, 19, 5, TimeType::Night}, Case{4, 59, 19, 5, TimeType::Night},
                   Case{5, 0, 19, 5, TimeType::Day}, Case{18, 59, 19, 5, TimeType::Day},
                   Case{21, 0, 22, 6, TimeType::Day}, Case{5, 30, 22, 6, TimeType::Night}}) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        PinnedClock clock(c.hour, c.minute);
        lighting->nightHourStart = c.start;
        lighting->nightHourEnd = c.end;
        EXPECT_EQ(lighting->GetTimeType(), c.expected);
    }
}

TEST_F(LightingManagerTest, DebugTextListsTheEstimateAndGoesToTheLabelOrTheLog) {
    Wake(true, true, true);
    look->ARLightBlend = 1;
    lighting->SetOverrideConfig(look);
    Frame();
    std::ostringstream text;
    lighting->BuildTextureInfo(text);
    const std::string lines = text.str();
    // Each entry is looked up by how it begins, so the order and the remaining digits stay free.
    // Numbers are printed with three decimals: 0.6 becomes 0.600.
    for (const char* start :
         {"brightness : 0.600", "colorTemperature : 4200",
          "colorCorrection  : ", "mainLightDirection : (0.000, -1.000, 0.000)",
          "mainLightColor : RGBA(0.200", "mainLightIntensity : 2.000", "sphericalHarmonics : ("})
        EXPECT_NE(lines.find(start), std::string::npos) << start << " in\n" << lines;
    // One line for each of the seven entries looked up above, each closed by a newline.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 7);
    // No label is assigned yet, so the text goes to the log; the same call writes to the label
    // once there is one.
    lighting->LogText("to the log");
    EXPECT_TRUE(log.Contains("to the log"));
    lighting->frameInfo = GameObject::Create("Label")->AddComponent<Text>();
    lighting->LogText("on screen");
    EXPECT_EQ(lighting->frameInfo->text, "on screen");
    // Each frame puts the estimate on the label while it shows, and leaves a hidden one alone.
    RunFrames(1);
    // No new estimate has been raised since `lines` was built, so the manager's own update must
    // produce exactly the same text.
    EXPECT_EQ(lighting->frameInfo->text, lines);
    lighting->frameInfo->text = "hidden";
    lighting->frameInfo->gameObject()->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(lighting->frameInfo->text, "hidden");
}

}  // namespace
