// The lane's and the pond's packs as shipped: every piece of their stories wired to its world
// (no reference left empty, no effect texture left unread), and scene 2's two animators built
// to stay in step.
#include <gtest/gtest.h>

#include <filesystem>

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

class StoryPacks : public EngineFixture {
protected:
    StoryPacks() {
        static bool once = [] {
            RegisterAppTypes();
            return true;
        }();
        (void)once;
        auto built =
            packtool::BuildPacks(fs::path(KESTRANI_CONTENT_DIR) / "packs", dataDir() / "packs");
        EXPECT_TRUE(built) << built.error();
    }
    ~StoryPacks() override { AssetBundle::UnloadAllAssetBundles(true); }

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
    ASSERT_EQ(mine.size(), pram.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(mine[i].name, pram[i].name);
        ASSERT_TRUE(mine[i].clip && pram[i].clip) << mine[i].name;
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
    const std::shared_ptr<Material> pond = flow->WaterRenderer->materials()[1];
    EXPECT_EQ(pond->shader()->name(), "Kestrani/Water");
    EXPECT_EQ(water->groundWaterMaterial, pond);
    EXPECT_EQ(swarm->groundWaterMaterial, pond);
    EXPECT_EQ(pond->GetTexture("_NormalEffectTex"), water->rippleTexture);
    EXPECT_EQ(pond->GetTexture("_ParticleTex"), swarm->krillTexture);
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

}  // namespace
