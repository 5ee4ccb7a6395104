// The fog controller binds its configuration to the stack's fog setting and tracks the fog's
// origin on screen; the renderer hands the shader the bound values.
#include "src/render/HeightFogController.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "src/render/PostProcessComponents.h"
#include "tests/support/EngineFixture.h"

namespace {

// Each test starts with a tagged main camera, a volume whose profile supplies the fog setting, and
// a configuration that no controller has been given yet. The fog pointer is borrowed from the
// profile, so the tests change the same setting that the controller writes and the renderer reads.
class HeightFogTest : public EngineFixture {
protected:
    HeightFogTest() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        volume = GameObject::Create("Volume")->AddComponent<PostProcessVolume>();
        fog = volume->profile().heightFog.get();
        night = GameObject::Create("NightFog")->AddComponent<HeightFogConfig>();
    }
    HeightFogController* Controller(HeightFogConfig* config) {
        GameObject* go = GameObject::Create("Fog");
        // Inactive while the component is added, so that the configuration is already assigned
        // when SetActive(true) brings the controller to life. On an active object it would start
        // with no configuration.
        go->SetActive(false);
        auto* c = go->AddComponent<HeightFogController>();
        c->HeightFogConfig = config;
        go->SetActive(true);
        return c;
    }

    Camera* camera = nullptr;
    PostProcessVolume* volume = nullptr;
    HeightFog* fog = nullptr;
    HeightFogConfig* night = nullptr;
};

TEST_F(HeightFogTest, AControllerBindsItsConfigurationAndSwitchesTheFogOffWhenDisabled) {
    ASSERT_TRUE(fog);
    HeightFogController* c = Controller(nullptr);
    EXPECT_FALSE(fog->enabled) << "without a configuration the fog is left as it is";
    EXPECT_FALSE(fog->Config);
    c->SetHeightFogConfig(night, false);
    EXPECT_FALSE(fog->Config) << "stored, not bound";
    // Going off and on again takes the controller through enabling a second time, now with a
    // stored configuration, and that is the moment it gets bound.
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_EQ(fog->Config.get(), night);
    EXPECT_TRUE(fog->enabled);

    auto* other = GameObject::Create("Other")->AddComponent<HeightFogConfig>();
    // Swapped in behind the controller's back: disabling must clear the flag without first
    // comparing whose configuration is bound.
    fog->Config = other;
    c->SetEnabled(false);
    EXPECT_FALSE(fog->enabled) << "off even with another configuration bound";
    c->HeightFogEnabled = false;
    c->SetHeightFogConfig(night, true);
    EXPECT_FALSE(fog->enabled) << "bound, but switched off by the controller";
}

TEST_F(HeightFogTest, TheOriginIsTrackedOnScreenAndBehindTheCameraComesOutNegative) {
    HeightFogController* c = Controller(night);
    struct Case {
        glm::vec3 at;
        bool inFront;
    };
    // The camera stays at its initial pose, so the depth on screen is simply the z of the point: 3
    // in front, -2 behind.
    for (Case k : {Case{{0, 0, 3}, true}, Case{{0.5f, -0.2f, -2}, false}}) {
        c->transform()->SetPosition(k.at);
        RunFrames(1);
        EXPECT_EQ(night->Position, k.at);
        EXPECT_EQ(night->ScreenPosition.z > 0, k.inFront);
        EXPECT_NEAR(std::abs(night->ScreenPosition.z), std::abs(k.at.z), 1e-4f);
    }
    EXPECT_EQ(Shader::GetGlobalFloat("G_Matrix_Multiplier"), 1);
    EXPECT_EQ(Shader::GetGlobalMatrix("G_CameraToWorldMatrix"), camera->cameraToWorldMatrix());
}

// The renderer puts the bound values into its sheet; the noise block only while noise is on,
// after which it keeps its last values.
TEST_F(HeightFogTest, TheRendererHandsTheShaderTheBoundValues) {
    night->Height = 0.3f;
    night->NoiseSpeed = 0.7f;
    // The returned pointer is not needed; waking the controller has already bound the
    // configuration to the fog setting that Render receives.
    Controller(night);
    HeightFogRenderer renderer;
    renderer.Render(camera, *fog);
    ASSERT_TRUE(renderer.allSet);
    const Material& sheet = *renderer.sheet();
    EXPECT_FLOAT_EQ(sheet.GetFloat("uFogHeight"), 0.3f);
    EXPECT_FLOAT_EQ(sheet.GetFloat("uUseNoise"), 0);
    EXPECT_NE(sheet.GetFloat("uFogEffectSpeed"), 0.7f) << "no noise: its values are not sent";
    night->UseNoise = true;
    renderer.Render(camera, *fog);
    EXPECT_FLOAT_EQ(sheet.GetFloat("uFogEffectSpeed"), 0.7f);
    night->UseNoise = false;
    // A new speed while noise is off tells the two outcomes apart: 0.7 means the old value was
    // kept, 0.1 would mean the block was sent again.
    night->NoiseSpeed = 0.1f;
    renderer.Render(camera, *fog);
    EXPECT_FLOAT_EQ(sheet.GetFloat("uUseNoise"), 0);
    EXPECT_FLOAT_EQ(sheet.GetFloat("uFogEffectSpeed"), 0.7f);
    // Three passes with the same renderer leave one effect on the camera, so rendering again must
    // not register it again.
    EXPECT_EQ(camera->materialEffects().size(), 1u);
    fog->enabled = false;
    renderer.Render(camera, *fog);
    EXPECT_TRUE(camera->materialEffects().empty()) << "off: the pass leaves the camera";
}

}  // namespace
