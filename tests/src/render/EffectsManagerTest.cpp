/*
 * Flips switches on an effects manager and checks both its own flags and the post-processing
 * settings the renderer ends up with. A test builds the scene with Wake, calls the manager, runs a
 * frame and only then reads the rendered settings, since the frame carries the change across. The
 * flags need no frame and can differ from the picture, for instance when the layer or volume is
 * absent or switched off. The occlusion test stands apart: it compares configurations directly on
 * the component.
 */
#include "src/render/EffectsManager.h"

#include "platform/render/PostProcessing.h"
#include "src/storage/ServerConfig.h"
#include "tests/support/EngineFixture.h"

using Vexo::Effects::EffectsManager;
using Vexo::Storage::ARQuality;

class EffectsManagerTest : public EngineFixture {
protected:
    // A camera layer and a global volume whose profile holds bloom and grain (switched on in
    // the scene data), and the manager pointed at them, woken as the scene would.
    void Wake(bool withLayer = true, bool withVolume = true, bool volumeHasGrain = true) {
        // With withLayer or withVolume false the pointer stays null, and that null is what the
        // manager is given below.
        if (withLayer) layer = GameObject::Create("Camera")->AddComponent<PostProcessLayer>();
        if (withVolume) {
            GameObject* go = GameObject::Create("Volume");
            // The object stays inactive while its profile is filled in, so the volume wakes with
            // the finished settings.
            go->SetActive(false);
            volume = go->AddComponent<PostProcessVolume>();
            volume->bloomLook.enabled = true;
            volume->hasGrain = volumeHasGrain;
            volume->grainLook.enabled = true;
            go->SetActive(true);
        }
        GameObject* go = GameObject::Create("EffectsManager");
        // Same order here: the manager must have its layer and volume before it wakes, because
        // waking is when it switches the scene's bloom and grain off.
        go->SetActive(false);
        effects = go->AddComponent<EffectsManager>();
        effects->postProcessLayer = layer;
        effects->postProcessVolume = volume;
        go->SetActive(true);
    }

    // Run a frame after a change before reading this, or it may still show the previous state.
    const PostProcessSettings& Rendered() const { return PostProcessing::settings(); }

    PostProcessLayer* layer = nullptr;
    PostProcessVolume* volume = nullptr;
    EffectsManager* effects = nullptr;
};

TEST_F(EffectsManagerTest, WakesWithBloomAndGrainOff) {
    Wake();
    RunFrames(1);
    EXPECT_FALSE(effects->EffectsEnabled());
    EXPECT_TRUE(effects->AAEnabled());
    // Wake left both looks enabled in the profile, so an off here can only come from the manager.
    EXPECT_FALSE(Rendered().bloom.enabled);
    EXPECT_FALSE(Rendered().grain.enabled);
}

// What the scene flow applies when a scene wakes: each tier's switches reach the renderer.
TEST_F(EffectsManagerTest, EachTiersSwitchesReachTheRenderer) {
    Vexo::Data::ServerConfig config;
    config.lowSettings.effects = false;
    config.lowSettings.antialiasing = false;
    config.mediumSettings.effects = true;
    config.mediumSettings.antialiasing = false;
    config.highSettings.effects = true;
    config.highSettings.antialiasing = true;
    Wake();
    // This order makes switches move both ways: HIGH turns both on, LOW turns both off, and MEDIUM
    // turns only the effects back on. Going upwards from LOW would never show a switch being
    // turned off.
    for (ARQuality quality : {ARQuality::HIGH, ARQuality::LOW, ARQuality::MEDIUM}) {
        SCOPED_TRACE(static_cast<int>(quality));
        const auto& tier = config.QualitySettingsConfig(quality);
        effects->SetAA(tier.antialiasing);
        effects->SetPostEffects(tier.effects);
        RunFrames(1);
        EXPECT_EQ(Rendered().bloom.enabled, tier.effects);
        EXPECT_EQ(Rendered().grain.enabled, tier.effects);
        EXPECT_EQ(Rendered().antialiasing, tier.antialiasing
                                               ? AntialiasingMode::FastApproximateAntialiasing
                                               : AntialiasingMode::None);
        EXPECT_EQ(effects->EffectsEnabled(), tier.effects);
        EXPECT_EQ(effects->AAEnabled(), tier.antialiasing);
    }
}

TEST_F(EffectsManagerTest, SingleSwitchesAndToggles) {
    Wake();
    effects->SetGrainEffect(true);  // the placement section's grain
    RunFrames(1);
    EXPECT_FALSE(Rendered().bloom.enabled);
    EXPECT_TRUE(Rendered().grain.enabled);
    // One effect is enough to set the flag: grain is on and bloom is off, yet the effects count as
    // enabled.
    EXPECT_TRUE(effects->EffectsEnabled());

    // The flag follows the last switch touched, so toggling starts from it.
    effects->TogglePostEffects();
    RunFrames(1);
    // The flag was on, so the toggle switches both off. Had it flipped each effect separately,
    // bloom would have come on here.
    EXPECT_FALSE(Rendered().bloom.enabled);
    EXPECT_FALSE(Rendered().grain.enabled);
    effects->TogglePostEffects();
    RunFrames(1);
    EXPECT_TRUE(Rendered().bloom.enabled);
    EXPECT_TRUE(Rendered().grain.enabled);

    // Both effects are on at this point, so the reset has something to clear, and it must clear
    // the flag as well.
    effects->ResetAllEffects();
    effects->ToggleAA();  // on from the start, so off now
    RunFrames(1);
    EXPECT_FALSE(Rendered().bloom.enabled);
    EXPECT_FALSE(Rendered().grain.enabled);
    EXPECT_FALSE(effects->EffectsEnabled());
    EXPECT_EQ(Rendered().antialiasing, AntialiasingMode::None);
    effects->ToggleAA();
    RunFrames(1);
    EXPECT_EQ(Rendered().antialiasing, AntialiasingMode::FastApproximateAntialiasing);
}

// The manager gets null for both parts. Its setters must still record the flags without touching a
// layer or volume.
TEST_F(EffectsManagerTest, WithoutTheStackOnlyTheFlagsChange) {
    Wake(/*withLayer=*/false, /*withVolume=*/false);
    effects->SetPostEffects(true);
    effects->SetAA(true);
    RunFrames(1);
    EXPECT_TRUE(effects->EffectsEnabled());
    EXPECT_TRUE(effects->AAEnabled());
    EXPECT_FALSE(Rendered().any());
}

TEST_F(EffectsManagerTest, AProfileWithoutGrainStillSwitchesBloom) {
    Wake(true, true, /*volumeHasGrain=*/false);
    // A missing grain look leaves this pointer null, so the calls that switch both effects have to
    // skip it and still reach bloom.
    EXPECT_EQ(effects->grainEffect, nullptr);
    effects->SetPostEffects(true);
    RunFrames(1);
    EXPECT_TRUE(Rendered().bloom.enabled);
    EXPECT_FALSE(Rendered().grain.enabled);
}

TEST_F(EffectsManagerTest, AStackThatGoesAwayTakesItsEffectsWithIt) {
    Wake();
    effects->SetPostEffects(true);
    effects->SetAA(true);
    RunFrames(1);
    // Only the components are disabled. The manager is not told, so the empty result comes from
    // the stack no longer contributing.
    volume->SetEnabled(false);
    layer->SetEnabled(false);
    RunFrames(1);
    EXPECT_FALSE(Rendered().any());

    // The volume is gone after this frame while the manager lives on, so the next call must not
    // depend on the destroyed object.
    Destroy(volume->gameObject());
    RunFrames(1);
    effects->SetPostEffects(false);  // settings kept by the manager alone: harmless
    EXPECT_FALSE(effects->EffectsEnabled());
}

TEST_F(EffectsManagerTest, ForwardsTheOcclusionConfigurationAndNoneRestoresTheDefault) {
    GameObject* camera = GameObject::Create("ARCamera");
    auto* occlusion = camera->AddComponent<OcclusionImageEffect>();
    Wake();
    effects->occlusionImageEffect = occlusion;
    auto* night = GameObject::Create("Night")->AddComponent<OcclusionImageConfig>();

    effects->SetOcclusionConfig(night);
    EXPECT_EQ(occlusion->currentConfig(), night);
    effects->SetOcclusionConfig(nullptr);
    EXPECT_EQ(occlusion->currentConfig(), occlusion->defaultConfig());
    // Without this check the comparison above would also pass if both pointers were null.
    EXPECT_NE(occlusion->defaultConfig(), nullptr);

    effects->occlusionImageEffect = nullptr;
    effects->SetOcclusionConfig(night);  // nothing to forward to
    // The configuration was the default before the call, so finding it unchanged shows that night
    // did not get through.
    EXPECT_EQ(occlusion->currentConfig(), occlusion->defaultConfig());
}
