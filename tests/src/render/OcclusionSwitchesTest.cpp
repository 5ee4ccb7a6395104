// The switches around occlusion: the effect's configuration and on/off values in its material,
// the request held until the device says whether it measures depth, the depth image's
// orientation, and the object hidden while the viewer stands inside it.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/xr/ARCameraBackground.h"
#include "platform/xr/ARSession.h"
#include "platform/xr/ScriptedXRProvider.h"
#include "src/render/CameraTextures.h"
#include "src/render/DepthTextureOrientation.h"
#include "src/render/OcclusionToggles.h"
#include "tests/support/EngineFixture.h"

namespace {

// The fixture puts a scripted device behind the XR runtime and builds a camera carrying the
// background, the depth manager and the occlusion effect, with the session and the toggle on
// objects of their own. The tests keep the device pointer and change tracking and depth support on
// it while the scene runs; the components notice on the following frames.
class OcclusionSwitchesTest : public EngineFixture {
protected:
    OcclusionSwitchesTest() {
        device = std::make_shared<ScriptedXRProvider>();
        // Set before any AR component exists, so that they already find the scripted device when
        // they wake.
        XRRuntime::SetProvider(device);
        XRRuntime::SetCameraPermissionSource([] { return true; });
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        // Kept inactive until all its components are added, so that they wake together and the
        // effect can find its neighbours on the same object.
        cam->SetActive(false);
        camera = cam->AddComponent<Camera>();
        cam->AddComponent<ARCameraBackground>();
        depth = cam->AddComponent<AROcclusionManager>();
        effect = cam->AddComponent<OcclusionImageEffect>();
        cam->SetActive(true);
        session = GameObject::Create("AR Session")->AddComponent<ARSession>();
        toggle = GameObject::Create("Toggle")->AddComponent<ToggleOcclusion>();
    }
    // The provider is held by the runtime, not by the scene, and would otherwise stay in place for
    // the next test.
    ~OcclusionSwitchesTest() override { XRRuntime::SetProvider(nullptr); }

    float Value(const char* name) const { return effect->occlusionMaterial()->GetFloat(name); }
    void Track() {
        device->tracking = true;
        RunFrames(2);
        // A failed ASSERT leaves this helper but not the calling test, so the checks after a
        // failed Track() still run.
        ASSERT_EQ(ARSession::state(), ARSessionState::SessionTracking);
    }
    // Not the opposite of Off(): with just one of effect and depth manager running, both return
    // false. Checking both therefore also catches a half-switched state.
    bool On() const { return effect->IsEnabled() && depth->enabled(); }
    bool Off() const { return !effect->IsEnabled() && !depth->enabled(); }

    std::shared_ptr<ScriptedXRProvider> device;
    Camera* camera = nullptr;
    AROcclusionManager* depth = nullptr;
    OcclusionImageEffect* effect = nullptr;
    ARSession* session = nullptr;
    ToggleOcclusion* toggle = nullptr;
};

TEST_F(OcclusionSwitchesTest, TheMaterialCarriesTheConfigurationInForceAndFallsBackToTheDefault) {
    ASSERT_TRUE(effect->occlusionMaterial());
    EXPECT_EQ(camera->depthTextureMode, DepthTextureMode::Depth);
    auto* night = GameObject::Create("Night")->AddComponent<OcclusionImageConfig>();
    night->OcclusionOffset = 0.2f;
    night->MaximumOcclusionDistance = 2.5f;
    effect->SetOcclusionConfig(night);
    EXPECT_FLOAT_EQ(Value("_OcclusionOffsetMeters"), 0.2f);
    EXPECT_FLOAT_EQ(Value("_MaximumOcclusionDistance"), 2.5f);
    effect->UpdateTransitionSize(0.3f);
    effect->UpdateBlurDownsample(3.7f);
    EXPECT_FLOAT_EQ(Value("_TransitionSize"), 0.3f);
    EXPECT_EQ(night->BlurDownsample, 3) << "stored, truncated, not sent";
    // Null means the default configuration, not none. The 0.1 transition below shows that the 0.3
    // set while the other configuration was in force did not spill into the default.
    effect->SetOcclusionConfig(nullptr);
    EXPECT_EQ(effect->currentConfig(), effect->defaultConfig());
    EXPECT_FLOAT_EQ(Value("_OcclusionOffsetMeters"), 0.08f);
    EXPECT_FLOAT_EQ(Value("_MaximumOcclusionDistance"), 4);
    EXPECT_FLOAT_EQ(Value("_TransitionSize"), 0.1f);
    effect->SetOcclusionEnabled(false);
    // The shader value is inverted: 1 means that occlusion is off.
    EXPECT_FLOAT_EQ(Value("_OcclusionDisabled"), 1);
    effect->SetOcclusionEnabled(true);
    EXPECT_FLOAT_EQ(Value("_OcclusionDisabled"), 0);
}

// A request made before tracking waits; once tracking shows what the device can do it applies,
// and a device without depth stays off whatever is asked.
TEST_F(OcclusionSwitchesTest, RequestsWaitForTrackingAndADeviceWithoutDepthStaysOff) {
    // Both rows share one scene, so each first winds the device and the toggle back to the state
    // before tracking.
    for (bool supported : {false, true}) {
        SCOPED_TRACE(supported);
        device->depthSupported = supported;
        device->tracking = false;
        // Cleared by hand so that the toggle asks the device again; otherwise the second row would
        // go on with the answer of the first.
        toggle->capabilitiesSet = false;
        // Gives the session time to leave tracking, so that the request below really is an early
        // one.
        RunFrames(2);
        // Effect and depth manager start out off, so a request applied too early would be visible
        // at once.
        effect->SetOcclusionEnabled(false);
        depth->SetEnabled(false);
        toggle->SetEnabled(true);
        RunFrames(2);
        EXPECT_TRUE(Off()) << "nothing changes before tracking";
        Track();
        EXPECT_TRUE(toggle->capabilitiesSet);
        EXPECT_EQ(toggle->isOcclusionSupported, supported);
        EXPECT_EQ(On(), supported);
        EXPECT_EQ(Off(), !supported);
        // On a device with depth this goes from on to off and the next call back to on; without
        // depth, both calls must leave everything off.
        toggle->Toggle();
        EXPECT_TRUE(Off());
        toggle->Toggle();
        EXPECT_EQ(On(), supported) << "twice returns to the first state";
    }
}

TEST_F(OcclusionSwitchesTest, TheDepthRotationRoundsTheTranslationHalvesToEven) {
    auto* orientation = GameObject::Create("Orientation")->AddComponent<DepthTextureOrientation>();
    struct Case {
        float tx, ty;
        float rx, ry;
    };
    // A half rounds to the nearest even number: 0.5 gives 0, 1.5 and 2.5 both give 2, and -0.5
    // gives 0. Rounding away from zero would give 1, 2, 3 and -1.
    for (Case c : {Case{0.5f, 1.5f, 0, 2}, Case{2.5f, -0.5f, 2, 0}}) {
        SCOPED_TRACE(c.tx);
        orientation->SetEnabled(false);
        orientation->SetEnabled(true);  // forgets the orientation: the next frame recomputes
        glm::mat4 display(1);
        // A quarter turn without scaling. glm indexes the column first, so display[1][0] is the
        // second column's first row.
        display[0][0] = 0, display[1][0] = -1, display[0][1] = 1, display[1][1] = 0;
        display[2][0] = c.tx, display[2][1] = c.ty;  // translation in the third column
        ARCameraFrameEventArgs frame;
        frame.displayMatrix = display;
        orientation->OnCameraFrame(frame);
        const glm::mat4& r = orientation->displayRotationMatrix();
        // Row vector (u, v, 1) times the matrix, after the V flip: (u, 1 - v, 1) rotated.
        auto apply = [&](glm::vec2 uv) {
            // glm stores columns, so a dot product with r[0] and r[1] is a row vector times the
            // matrix. The last component is 0, which keeps the fourth row out of it.
            const glm::vec4 row(uv, 1, 0);
            return glm::vec2(glm::dot(row, r[0]), glm::dot(row, r[1]));
        };
        const glm::vec2 origin = apply({0, 1});  // (0, 0) once flipped: the translation
        EXPECT_FLOAT_EQ(origin.x, c.rx);
        EXPECT_FLOAT_EQ(origin.y, c.ry);
        // Subtracting the origin takes the translation out and leaves the turn alone: a step along
        // u must come out as a step along y.
        const glm::vec2 step = apply({1, 1}) - origin;  // u alone, through the rotation
        EXPECT_NEAR(step.x, 0, 1e-6f);
        EXPECT_NEAR(step.y, 1, 1e-6f);
        EXPECT_EQ(Shader::GetGlobalMatrix("_DisplayRotationPerFrame"), r);
    }
}

// Standing inside the object and looking its way hides it; further off, or looking away, it
// shows.
TEST_F(OcclusionSwitchesTest, StandingInsideAnObjectAndLookingAtItHidesIt) {
    GameObject* thing = GameObject::Create("Thing");
    auto* renderer = thing->AddComponent<MeshRenderer>();
    Transform* target = GameObject::Create("Target")->transform();
    target->SetPosition({0, 1.4f, 5});
    auto* positional = GameObject::Create("Positional")->AddComponent<PositionalOcclusion>();
    positional->objectToOcclude = thing->transform();
    positional->cameraLookTarget = target;
    struct Case {
        float distance, offAngle;
        bool visible;
    };
    // Hiding needs both conditions. Compared with the first row, the second changes the distance
    // alone and the third the angle alone, and each is enough to show the object; the last row
    // hides it again after it was visible.
    for (Case c : {Case{0.5f, 20, false}, Case{0.7f, 20, true}, Case{0.5f, 40, true},
                   Case{0.5f, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.distance << " m, " << c.offAngle << " degrees");
        camera->transform()->SetPosition({c.distance, 1.4f, 0});
        // The target moves along with the camera, always straight ahead of its unturned pose, so
        // the rotation below is exactly the angle between the view and the target.
        target->SetPosition(camera->transform()->position() + glm::vec3(0, 0, 5));
        camera->transform()->SetRotation(
            glm::angleAxis(glm::radians(c.offAngle), glm::vec3(0, 1, 0)));
        RunFrames(2);
        // Hiding switches the renderer off while the object itself stays active.
        EXPECT_EQ(renderer->enabled(), c.visible);
        EXPECT_EQ(positional->isVisible, c.visible);
    }
}

// The camera's picture and matrices reach the shaders: the background copy before the opaque
// queue (and before the G-buffer pass, kept there for deferred cameras), the inverse
// view-projection every frame, the depth texture in the debug view, and the replacement shader.
TEST_F(OcclusionSwitchesTest, CameraTexturesReachTheShadersAndTheDebugView) {
    GameObject* go = GameObject::Create("CameraTextures");
    // Inactive until the depth manager, the debug image and the replacement's fields are wired,
    // since the components would otherwise wake without them.
    go->SetActive(false);
    auto* provider = go->AddComponent<BackgroundTextureProvider>();
    auto* textures = go->AddComponent<CameraTexturesManager>();
    textures->occlusionManager = depth;
    textures->UIDepthImage = GameObject::Create("DepthView")->AddComponent<RawImage>();
    auto* replacement = go->AddComponent<CameraShaderReplacement>();
    replacement->MainCamera = camera;
    replacement->ReplaceShader = Shader::Find("Unlit/Color");
    replacement->ForegroudTexture = std::make_shared<RenderTexture>(4, 4, 0);
    go->SetActive(true);
    RunFrames(1);
    for (CameraEvent when : {CameraEvent::BeforeForwardOpaque, CameraEvent::BeforeGBuffer}) {
        bool found = false;
        // A match needs the right name and, as its first command, the one that sets the background
        // texture. The test for an empty list has to come before front(), which needs at least one
        // element.
        for (const auto& b : camera->GetCommandBuffers(when))
            found = found || (b->name == "Camera texture" && !b->commands().empty() &&
                              b->commands().front().globalTextureName == "_BackgroundTexture");
        EXPECT_TRUE(found) << static_cast<int>(when);
    }
    // Disabling must take the buffer off the camera again; one left behind would go on copying.
    provider->SetEnabled(false);
    EXPECT_EQ(camera->GetCommandBuffers(CameraEvent::BeforeGBuffer).size(), 0u);
    // A new pose, so an inverse left over from an earlier frame would fail the round trip below.
    camera->transform()->SetPosition({1, 2, 3});
    RunFrames(1);
    const glm::mat4 vp = Camera::GetGPUProjectionMatrix(camera->projectionMatrix(), true) *
                         camera->worldToCameraMatrix();
    const glm::mat4 inv = Shader::GetGlobalMatrix("G_Matrix_Inv_VP");
    // A point sent through the matrix and its inverse has to come back. No division by w is
    // needed, because the product is the identity and w returns to 1.
    EXPECT_LT(glm::length(glm::vec3(inv * vp * glm::vec4(0.3f, 0.2f, 0.1f, 1)) -
                          glm::vec3(0.3f, 0.2f, 0.1f)),
              1e-3f);
    EXPECT_EQ(camera->replacementShader(), replacement->ReplaceShader);
    EXPECT_EQ(Shader::GetGlobalTexture("G_ForegroundTexture"), replacement->ForegroudTexture);
    auto texture = std::make_shared<Texture2D>(2, 2);
    // Raised directly on the depth manager, with a single texture in the frame; the debug image
    // must then show that same object.
    depth->frameReceived.Invoke({{texture}});
    EXPECT_EQ(textures->UIDepthImage->texture, texture);
}

}  // namespace
