// Reveal timings on the manual clock: the hologram's open, close and reset cover, the puck's
// open and close, and the terrain mask's sizes and globals.
#include "platform/gfx/Shader.h"
#include "platform/render/MeshRenderer.h"
#include "tests/src/experience/StoryFixture.h"

namespace story {
namespace {

// Each effect controller is created alone, without a story scene, and driven by the manual clock.
// The results are read from its fields, from its material or from the global shader values.
class Reveal : public StoryFixture {
protected:
    HologramEffectController* Hologram() { return Make<HologramEffectController>(); }
};

TEST_F(Reveal, HologramOpenFadesInThenResolvesAndCallsBack) {
    auto* h = Hologram();
    // Times are never negative here, so -1 marks a callback that was not called and fails the
    // comparison with 2.6.
    double calledAt = -1;
    const double start = Time::time();
    h->AnimateHologramOpen(1, 1, [&] { calledAt = Time::time() - start; });
    // The three waits add up to 1.3, 1.55 and 2.65 s. They fall before the alpha is full, after it
    // is full but still at full intensity or fading, and after the callback at about 2.6 s.
    RunFor(1.3);
    EXPECT_FLOAT_EQ(h->Intensity, 1) << "solid only after 1.4 s";
    EXPECT_LT(h->Alpha, 1);
    RunFor(0.25);
    EXPECT_FLOAT_EQ(h->Alpha, 1);
    RunFor(1.1);
    EXPECT_FLOAT_EQ(h->Intensity, 0);
    EXPECT_NEAR(calledAt, 2.6, 0.05);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("G_Hologram_Intensity"), 0);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("G_Hologram_Alpha"), 1);
}

TEST_F(Reveal, HologramCloseAndResetCoverRunTheirCallbacksOnTime) {
    auto* h = Hologram();
    const double start = Time::time();
    double closed = -1, covered = -1, uncovered = -1;
    // Close and reset cover are started in the same frame on one controller. Each of the three
    // callbacks must still arrive at its own time, so neither call cancels the other's.
    h->AnimateHologramClose(1, 0, [&] { closed = Time::time() - start; });
    h->ResetSceneEffect([&] { covered = Time::time() - start; },
                        [&] { uncovered = Time::time() - start; });
    RunFor(3);
    EXPECT_NEAR(closed, 2.4, 0.05);
    EXPECT_NEAR(covered, 1.4, 0.05);
    EXPECT_NEAR(uncovered, 2.7, 0.05);
}

TEST_F(Reveal, ThePlacementPuckOpensItsMaskAndAnOpenPuckIgnoresOpen) {
    auto material = std::make_shared<Material>("Unlit/Color");
    BountyPuckAnimationController* puck =
        Make<BountyPuckAnimationController>([&](BountyPuckAnimationController* p) {
            // The renderer sits on the puck's own object and is never assigned to PuckRenderer
            // here, so the line after the setup relies on the controller finding it.
            auto* r = p->gameObject()->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(material);
            p->Type = PuckType::Placement;
        });
    auto disc = puck->PuckRenderer->material();
    RunFrames(1);
    // `_Mask` runs opposite to what is visible: 1 is the closed puck and 0 the open one.
    EXPECT_FLOAT_EQ(disc->GetFloat("_Mask"), 1);
    EXPECT_EQ(puck->State(), HologramAnimationState::Close);
    puck->AnimateOpen(0.7f, 0, false);
    RunFor(1.5);
    EXPECT_FLOAT_EQ(disc->GetFloat("_Mask"), 0);
    EXPECT_FLOAT_EQ(disc->GetFloat("_Emissive"), 1);
    // A second open on an open puck must not start again; the state is read at once, before a
    // frame could hide a restart.
    puck->AnimateOpen(0.7f, 0, false);
    EXPECT_EQ(puck->State(), HologramAnimationState::Open);
    puck->AnimateClose(0.7f, 0, false, true);
    RunFor(1.5);
    EXPECT_FLOAT_EQ(disc->GetFloat("_Emissive"), 0);
    EXPECT_FLOAT_EQ(disc->GetFloat("_Mask"), 1);
}

// A crackle takes the hologram's noise over from whatever was fading it.
TEST_F(Reveal, ACrackleStopsTheRunningNoiseFade) {
    auto material = std::make_shared<Material>("Unlit/Color");
    HologramAnimationController* hologram =
        Make<HologramAnimationController>([&](HologramAnimationController* h) {
            h->gameObject()->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        });
    auto m = hologram->HologramRenderer->material();
    hologram->AnimateOpen(2, 0, true);  // the noise settles from 20 over 3 s
    RunFor(0.5);
    // The crackle comes 0.5 s into a 3 s fade. At the last check, 2 s after opening, that fade
    // would still be running and writing its own values, so reading exactly 4 and then 0.56 shows
    // that it was stopped.
    hologram->SetNoise(4, 0.1f, 0.8f);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(m->GetFloat("_LightNoiseIntensity"), 4) << "held until the settle-back";
    RunFor(1);
    EXPECT_FLOAT_EQ(m->GetFloat("_LightNoiseIntensity"), 0.56f);
}

TEST_F(Reveal, TerrainSizesAndMaskGlobals) {
    struct Case {
        float radius;
        SizeType size;
    };
    auto* t = Make<TerrainAnimationController>();
    for (const Case c :
         {Case{0.3f, SizeType::Small}, Case{0.5f, SizeType::Medium}, Case{0.8f, SizeType::Big}}) {
        // The size is read straight after the call with no frame in between, so the class must be
        // set immediately. One radius is tried for each of the three sizes.
        t->SetTerrainRadius(c.radius, 0, 0, true);
        EXPECT_EQ(t->size, c.size) << c.radius;
    }
    GameObject* mask = GameObject::Create("Mask");
    mask->transform()->SetPosition({1, 2, 3});
    t->MaskTrasnform = mask->transform();
    RunFrames(1);
    EXPECT_EQ(Shader::GetGlobalVector("G_Terrain_Mask_Position"), glm::vec4(1, 2, 3, 0));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("G_Terrain_Mask_Radius"), 3);
    // The controller still refers to this transform. After the object is destroyed it must stop
    // reading it and leave the global as it was.
    Destroy(mask);
    RunFrames(2);
    EXPECT_EQ(Shader::GetGlobalVector("G_Terrain_Mask_Position"), glm::vec4(1, 2, 3, 0))
        << "keeps its last value";
}

TEST_F(Reveal, TerrainHidesPropsBeforeShrinkingAndAfterGrowing) {
    auto* t = Make<TerrainAnimationController>();
    auto material = std::make_shared<Material>("Unlit/Color");
    auto* ground = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    ground->SetSharedMaterial(material);
    auto* tree = GameObject::Create("Tree")->AddComponent<MeshRenderer>();
    t->TerrainRenderer = ground;
    t->SmallSizeHide = {tree};
    // No frame runs before the check: the tree must vanish when the shrinking begins, or it would
    // stand beyond the edge of the ground.
    t->SetTerrainRadius(0.2f, 1, 0, false);
    EXPECT_FALSE(tree->enabled()) << "hidden at once when shrinking";
    // Growing takes 1 s. The tree is checked at 0.5 s, still hidden, and at 1.1 s, when the ground
    // has reached its radius.
    t->SetTerrainRadius(1.5f, 1, 0, false);
    RunFor(0.5);
    EXPECT_FALSE(tree->enabled());
    RunFor(0.6);
    EXPECT_TRUE(tree->enabled()) << "shown once the ground has grown";
    EXPECT_FLOAT_EQ(ground->material()->GetFloat("_Radius"), 1.5f);
}

}  // namespace
}  // namespace story

#include "platform/render/Light.h"
#include "src/render/SmallEffects.h"

namespace story {
namespace {

TEST_F(Reveal, AFadedOutFireSwitchesOffAndStaysDark) {
    auto* fire = Make<FireLightEffect>([](FireLightEffect* f) {
        f->gameObject()->AddComponent<Light>();
        f->State = LightState::On;
    });
    RunFor(0.5);
    // The fade takes 1 s, so the state is still On at 0.9 s and Off at 1.1 s. One more second then
    // shows that the flicker doesn't light it again.
    fire->FadeLight(0, 1, 0, nullptr);
    RunFor(0.9);
    EXPECT_EQ(fire->State, LightState::On);
    RunFor(0.2);
    EXPECT_EQ(fire->State, LightState::Off);
    RunFor(1);
    EXPECT_FLOAT_EQ(fire->lightObject->intensity, 0);
}

TEST_F(Reveal, LightEffectsPulseAndTheDistanceRhythm) {
    auto* pulse = Make<LightEffects>([](LightEffects* l) {
        l->gameObject()->AddComponent<Light>();
        l->Type = LightEffectType::Pulse;
        l->State = LightState::On;
        l->TimeInterval = 2;
    });
    RunFor(1);
    EXPECT_NEAR(pulse->lightObject->intensity, 3, 0.01) << "full at 1 s of a 2 s pulse";
    RunFor(1);
    // The pulse repeats every 2 s: 3 at 1 s, back to 1 at 2 s and 3 again at 3 s. The third
    // reading shows that it goes on after the first round.
    EXPECT_NEAR(pulse->lightObject->intensity, 1, 0.05);
    RunFor(1);
    EXPECT_NEAR(pulse->lightObject->intensity, 3, 0.01);

    struct Case {
        float distance;
        float interval;
    };
    for (const Case c : {Case{1, 0.5f}, Case{3, 1}}) {
        auto* light = Make<LightEffects>([&](LightEffects* l) {
            l->gameObject()->AddComponent<Light>();
            l->Type = LightEffectType::Random;
            l->State = LightState::On;
            l->UseDistanceVariation = true;
        });
        // The camera is placed relative to the light along one axis, so the distance is exactly
        // the case's value: 1 gives an interval of 0.5 and 3 gives 1.
        camera->transform()->SetPosition(light->transform()->position() +
                                         glm::vec3(c.distance, 0, 0));
        RunFrames(1);
        EXPECT_FLOAT_EQ(light->TimeInterval, c.interval) << c.distance;
    }
}

}  // namespace
}  // namespace story
