// The lane's, the pond's, the campfire's and the cliff's packs as shipped: every piece of their
// stories wired to its world (no reference left empty, no effect texture left unread), scene 2's
// two animators built to stay in step, and the figures' heads turned by their states.
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/gtx/vector_angle.hpp>

#include "platform/anim/Animator.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/render/MeshRenderer.h"
#include "src/experience/IKCharacterController.h"
#include "src/experience/Scene2Controllers.h"
#include "src/experience/Scene3Controllers.h"
#include "src/experience/SceneFlowManagerSC3.h"
#include "src/main/AppTypes.h"
#include "tests/support/EngineFixture.h"
#include "tools/packtool/PackBuild.h"

namespace fs = std::filesystem;
using namespace Vexo::Kestrani;

namespace {

// Builds the content packs into the test's own data directory, instantiates one pack's "Scene"
// prefab and lets each test inspect the live objects. Google Test makes a new fixture for every
// test, so the packs are built again each time and no test depends on another's scene. A test
// instantiates, runs two frames, reads the components' fields, then destroys the scene; the
// destructor unloads the bundles, even when a failed ASSERT has left the test early.
class StoryPacks : public EngineFixture {
protected:
    StoryPacks() {
        // A function-local static is initialised once per process, so the types are registered by
        // the first test's fixture and not again by later ones.
        static bool once = [] {
            RegisterAppTypes();
            return true;
        }();
        (void)once;
        auto built =
            packtool::BuildPacks(fs::path(KESTRANI_CONTENT_DIR) / "packs", dataDir() / "packs");
        // A constructor cannot use ASSERT, which returns from the function, so a failed build is
        // recorded here and the test body still runs.
        EXPECT_TRUE(built) << built.error();
    }
    ~StoryPacks() override { AssetBundle::UnloadAllAssetBundles(true); }

    // Returns null when the bundle, its "Scene" prefab or the instantiation fails, so callers must
    // check the result before using it. A missing prefab adds no message of its own and shows up
    // only as the caller's failed ASSERT.
    GameObject* Instantiate(const std::string& pack) {
        auto bundle = AssetBundle::LoadFromFile(dataDir() / "packs" / pack);
        EXPECT_TRUE(bundle) << bundle.error();
        if (!bundle) return nullptr;
        auto prefab = (*bundle)->TryLoadAsset<GameObjectAsset>("Scene");
        if (!prefab || !*prefab) return nullptr;
        auto made = (*prefab)->TryInstantiate(nullptr);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        return made ? *made : nullptr;
    }
};

TEST_F(StoryPacks, TheLaneWiresItsChildPramDetonatorAndLanterns) {
    GameObject* scene = Instantiate("scene2");
    ASSERT_TRUE(scene);
    RunFrames(2);
    auto* flow = scene->GetComponentInChildren<SceneFlowManagerSC2>(true);
    ASSERT_TRUE(flow);
    EXPECT_TRUE(flow->sceneConfigDay && flow->sceneConfigNight && flow->secundaryLight &&
                flow->SceneAudioController && flow->hologramEffectController);
    EXPECT_EQ(flow->fireLights.size(), 2u);
    EXPECT_EQ(flow->fireLightsGround.size(), 2u);
    EXPECT_EQ(flow->SceneEasterEggs.size(), 3u);
    auto* child = scene->GetComponentInChildren<KestraniChildAnimationControllerSC2>(true);
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->UpAudio && child->OpenAudio && child->LoopAudioSource &&
                child->ActionAudioSource && child->DetonatorController);
    ASSERT_TRUE(child->AuxAnimator && child->animator);
    const auto& mine = child->animator->controller->layers[0].states;
    const auto& pram = child->AuxAnimator->controller->layers[0].states;
    // The loop indexes both lists with one counter, so unequal sizes must end the test before it
    // reads past the shorter one.
    ASSERT_EQ(mine.size(), pram.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        // States are paired by position, so the same names in a different order fail too.
        EXPECT_EQ(mine[i].name, pram[i].name);
        ASSERT_TRUE(mine[i].clip && pram[i].clip) << mine[i].name;
        // Lengths of 2.00 and 2.04 pass, 2.00 and 2.10 do not. Each pair is judged alone, so small
        // differences are not added up over the story.
        EXPECT_NEAR(mine[i].clip->length, pram[i].clip->length, 0.05f)
            << "in step: " << mine[i].name;
    }
    auto* detonator = scene->GetComponentInChildren<DetonatorAnimationControllerSC2>(true);
    EXPECT_TRUE(detonator->LoopAudio && detonator->DeactivateAudio && detonator->audioSource &&
                detonator->DetonatorLight);
    DestroyImmediate(scene);
}

TEST_F(StoryPacks, ThePondsWaterReadsTheRipplesAndTheSwarm) {
    GameObject* scene = Instantiate("scene3");
    ASSERT_TRUE(scene);
    RunFrames(2);
    auto* flow = scene->GetComponentInChildren<SceneFlowManagerSC3>(true);
    ASSERT_TRUE(flow && flow->WaterRenderer);
    auto* water = scene->GetComponentInChildren<WaterAnimationControllerSC3>(true);
    auto* swarm = scene->GetComponentInChildren<SwarmParticleController>(true);
    ASSERT_TRUE(water && swarm);
    // The pond is the renderer's second material, so the order of the material slots matters; the
    // shader name below catches a swap.
    const std::shared_ptr<Material> pond = flow->WaterRenderer->materials()[1];
    EXPECT_EQ(pond->shader()->name(), "Kestrani/Water");
    // These compare pointers: both controllers must hold the very material the renderer uses, as
    // an equal copy would fail.
    EXPECT_EQ(water->groundWaterMaterial, pond);
    EXPECT_EQ(swarm->groundWaterMaterial, pond);
    EXPECT_EQ(pond->GetTexture("_NormalEffectTex"), water->rippleTexture);
    EXPECT_EQ(pond->GetTexture("_ParticleTex"), swarm->krillTexture);
    // This closes the chain for each effect: the camera draws into the same texture that the
    // pond's material was just shown to read.
    EXPECT_TRUE(water->RippleCamera && water->RippleCamera->targetTexture == water->rippleTexture);
    EXPECT_TRUE(swarm->KrillCamera && swarm->KrillCamera->targetTexture == swarm->krillTexture);
    EXPECT_GT(pond->GetFloat("_ReflectIntensity"), 0) << "the time of day's reflection";
    EXPECT_EQ(swarm->numActiveParticles, swarm->MaxSwarmCount);
    auto* child = scene->GetComponentInChildren<ChildAnimationControllerSC3>(true);
    ASSERT_TRUE(child && child->SipAudio && child->ActionAudioSource);
    EXPECT_TRUE(child->gameObject()->GetComponent<IKCharacterController>());
    EXPECT_TRUE(child->animator->GetIKBone(AvatarIKGoal::RightHand)) << "the reach has its hand";
    DestroyImmediate(scene);
}

// The figure's animator driven by its own triggers: each step waits for the state and the look
// target (-1: none) its animation events select there.
struct LookStep {
    const char* trigger;  // set on entering the step; null to wait for the state to follow
    const char* state;
    // Index into both LookRoad::targets and the controller's LookAtConfigs, compared directly with
    // currentlookAtConfig.
    int look;
};
// One pack's walk through its states. The steps run in order on a single instance, each starting
// from the state the last one reached.
struct LookRoad {
    const char* pack;
    std::vector<const char*> targets;  // the look targets' object names, by index
    std::vector<LookStep> steps;
};

TEST_F(StoryPacks, EachFigureLooksWhereItsStatesSay) {
    // The same trigger can lead to different states: in scene4 "Birds" leads from Action1Loop to
    // Birds, but from FinalLoop to BirdsAgain. Moving or dropping a step therefore changes what
    // the later ones should expect. Both roads end with "Reset", which must also clear the look
    // target back to -1.
    const LookRoad roads[] = {
        {"scene4",
         {"FireLook", "SkyLook"},
         {{nullptr, "StartLoop", -1},
          {"Action1", "Action1Loop", 0},
          {"Birds", "Birds", 1},
          {nullptr, "Action1Loop", 0},
          {"Action2", "Action2", 1},
          {nullptr, "FinalLoop", 0},
          {"Birds", "BirdsAgain", 1},
          {nullptr, "FinalLoop", 0},
          {"Reset", "StartLoop", -1}}},
        {"scene5",
         {"SkyLook"},
         {{nullptr, "StartLoop", -1},
          {"Action1", "Action1Loop", 0},
          {"Action2", "Action2", -1},
          {nullptr, "FinalLoop", -1},
          {"Reset", "StartLoop", -1}}},
    };
    for (const LookRoad& road : roads) {
        SCOPED_TRACE(road.pack);
        GameObject* scene = Instantiate(road.pack);
        ASSERT_TRUE(scene);
        RunFrames(2);
        auto* ik = scene->GetComponentInChildren<IKCharacterController>(true);
        ASSERT_TRUE(ik && ik->animator);
        Animator* figure = ik->animator.get();
        EXPECT_EQ(figure->gameObject(), ik->gameObject()) << "the IK pass reaches it";
        // The order of the configs is part of the check, since the steps name their targets by
        // index.
        ASSERT_EQ(ik->LookAtConfigs.size(), road.targets.size());
        for (size_t i = 0; i < road.targets.size(); ++i) {
            ASSERT_TRUE(ik->LookAtConfigs[i].Target) << i;
            EXPECT_EQ(ik->LookAtConfigs[i].Target->gameObject()->name(), road.targets[i]);
            EXPECT_GT(ik->LookAtConfigs[i].Weight, 0) << road.targets[i];
        }
        // Reads the state afresh on each call, so the wait below and its failure message both see
        // the current one.
        auto state = [&] { return figure->GetCurrentAnimatorStateInfo(0).name; };
        for (const LookStep& step : road.steps) {
            SCOPED_TRACE(step.state);
            if (step.trigger) figure->SetTrigger(step.trigger);
            // State and look target must match at the same moment; waiting for the state alone
            // could check the look before its animation event has run.
            ASSERT_TRUE(RunUntil(
                [&] { return state() == step.state && ik->currentlookAtConfig == step.look; }, 900))
                << "in " << state() << " looking at " << ik->currentlookAtConfig;
            // With no target there is no angle to measure, and -1 must not reach the index below.
            if (step.look < 0) continue;
            // The head turns toward the target: nearer to it with the pass than without.
            Transform* head = figure->transform()->Find("Armature/Hips/Spine/Chest/Head");
            ASSERT_TRUE(head);
            const glm::vec3 target =
                ik->LookAtConfigs[static_cast<size_t>(step.look)].Target->position();
            // Angle in radians between the head's forward and the line to the target, with the
            // head read anew on each call. Both vectors are normalised because glm::angle expects
            // unit length.
            auto off = [&] {
                return glm::angle(glm::normalize(head->forward()),
                                  glm::normalize(target - head->position()));
            };
            // One frame with the pass off gives the animated pose's own angle, the next with it on
            // gives the turned one. The order also leaves the pass on for the following step.
            ik->IKActive = false;
            RunFrames(1);
            const float unturned = off();
            ik->IKActive = true;
            RunFrames(1);
            // The margin is about 2.9 degrees: from 0.60 unturned, 0.50 passes and 0.58 does not.
            EXPECT_LT(off(), unturned - 0.05f) << "turned toward " << road.targets[step.look];
        }
        DestroyImmediate(scene);
        // The destructor runs only after both roads, so each road clears its own scene and bundle
        // before the next one loads.
        AssetBundle::UnloadAllAssetBundles(true);
    }
}

}  // namespace
