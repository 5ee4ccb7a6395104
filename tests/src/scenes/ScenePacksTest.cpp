// The scene packs as the content folder holds them: each builds, loads and instantiates with
// every model, controller, clip and reference resolved; scene 1's character plays its story
// states in order from the triggers its controller names.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/particles/WindZone.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/RendererComponent.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/PuckAnimation.h"
#include "src/experience/SceneFlowManagerSC1.h"
#include "src/experience/TerrainAnimationController.h"
#include "src/main/AppTypes.h"
#include "src/render/GraphicsConfig.h"
#include "src/render/HologramEffectController.h"
#include "src/render/LightingConfig.h"
#include "src/render/OcclusionImageConfig.h"
#include "tests/support/EngineFixture.h"
#include "tools/packtool/PackBuild.h"

namespace fs = std::filesystem;

namespace {

// Builds the packs from the content folder into the fixture's data folder, loads one as a bundle,
// instantiates its "Scene" prefab and inspects the resulting objects. Some tests leave the scene's
// story in place and check references and materials; the animator tests strip the story first and
// drive the character by triggers alone. Googletest makes a new fixture object for each test, so
// the packs are built again every time and the bundles are unloaded on teardown.
class ScenePacks : public EngineFixture {
protected:
    ScenePacks() {
        // Registration sits in a static initialiser because this constructor runs once per test,
        // while the types are to be registered once per process.
        static bool once = [] {
            RegisterAppTypes();
            return true;
        }();
        (void)once;
        // A failed build is reported with EXPECT because ASSERT macros return from the function,
        // which a constructor does not allow. The test body still runs, and its own load then
        // fails as well.
        auto built =
            packtool::BuildPacks(fs::path(KESTRANI_CONTENT_DIR) / "packs", dataDir() / "packs");
        EXPECT_TRUE(built) << built.error();
    }
    ~ScenePacks() override { AssetBundle::UnloadAllAssetBundles(true); }

    // Goes through bundle, prefab and instance in turn; the first step that fails records its
    // error and yields null. ASSERT cannot be used in a function that returns a value, so each
    // caller has to assert on the result before using it.
    GameObject* Instantiate(const std::string& pack) {
        auto bundle = AssetBundle::LoadFromFile(dataDir() / "packs" / pack);
        EXPECT_TRUE(bundle) << bundle.error();
        if (!bundle) return nullptr;
        auto prefab = (*bundle)->TryLoadAsset<GameObjectAsset>("Scene");
        // Two failures are told apart here: a load that returns an error, and a load that succeeds
        // but holds a null prefab. The first prints the error, the second "no Scene prefab".
        EXPECT_TRUE(prefab && *prefab)
            << pack << ": " << (prefab ? "no Scene prefab" : prefab.error());
        if (!prefab || !*prefab) return nullptr;
        auto made = (*prefab)->TryInstantiate(nullptr);
        EXPECT_TRUE(made) << pack << ": " << (made ? "" : made.error());
        return made ? *made : nullptr;
    }

    // The figure's animator alone: the pack's story resets it as the scene wakes (a pending
    // "Reset") and would drive it on.
    static GameObject* WithoutStory(GameObject* scene) {
        // Null is passed through, so a failed Instantiate can be wrapped directly and is caught by
        // the caller's own ASSERT.
        if (!scene) return nullptr;
        // A trigger stays set until a transition consumes it, so anything the waking story has
        // already set must be cleared, or it would fire in the middle of the test.
        if (Animator* a = CharacterAnimator(scene))
            for (const char* t : {"StartLoop", "PreScan", "Scan", "Reset"}) a->ResetTrigger(t);
        // The flow manager goes together with its whole object, but the character controllers
        // below are removed as single components, because the object they sit on may also hold the
        // Animator that the test needs.
        if (auto* flow = scene->GetComponentInChildren<Vexo::Kestrani::SceneFlowManagerSC1>(true))
            DestroyImmediate(flow->gameObject());
        for (auto* c :
             scene->GetComponentsInChildren<Vexo::Kestrani::CharacterAnimationController>(true))
            DestroyImmediate(c);
        return scene;
    }

    // Gives null both when the path is missing and when the figure has no Animator, so callers
    // check one pointer for both cases.
    static Animator* CharacterAnimator(GameObject* scene) {
        Transform* t = scene->transform()->Find("Characters/Kestrani");
        return t ? t->gameObject()->GetComponent<Animator>() : nullptr;
    }
};

TEST_F(ScenePacks, EveryPackLoadsWithItsWorldCharacterAndLooksResolved) {
    for (const char* pack : {"scene1", "scene2", "scene3", "scene4", "scene5"}) {
        SCOPED_TRACE(pack);
        GameObject* scene = Instantiate(pack);
        ASSERT_TRUE(scene);
        RunFrames(2);
        ASSERT_TRUE(scene->transform()->Find("Terrain"));
        EXPECT_GT(scene->transform()
                      ->Find("Terrain")
                      ->gameObject()
                      ->GetComponentsInChildren<RendererComponent>()
                      .size(),
                  0u);
        Animator* character = CharacterAnimator(scene);
        ASSERT_TRUE(character && character->controller);
        EXPECT_GT(character->gameObject()->GetComponentsInChildren<RendererComponent>().size(), 0u);
        EXPECT_EQ(character->GetCurrentAnimatorStateInfo(0).name, "StartLoop");
        for (Animator* a : scene->GetComponentsInChildren<Animator>()) {
            ASSERT_TRUE(a->controller) << a->gameObject()->name();
            // A state may have no clip at all, so an empty path passes. Only a state that names a
            // path and still has a null clip counts as unresolved.
            for (const AnimatorLayer& layer : a->controller->layers)
                for (const AnimatorState& s : layer.states)
                    EXPECT_TRUE(s.clipPath.empty() || s.clip)
                        << a->gameObject()->name() << " state " << s.name;
        }
        // The lookup uses the base flow type, so the same code serves all five packs, whichever
        // derived manager a scene carries.
        auto* flow = scene->GetComponentInChildren<Vexo::Kestrani::SceneFlowManager>(true);
        ASSERT_TRUE(flow);
        LightingConfig* day = flow->dayLightingConfig.get();
        LightingConfig* night = flow->nightLightingConfig.get();
        ASSERT_TRUE(day && night);
        for (LightingConfig* look : {day, night}) {
            // ASSERT is used because the lines below dereference both pointers; a failure ends the
            // whole test, so the remaining packs are not visited.
            ASSERT_TRUE(look->MainLight && look->MainLightColorDirectionObject);
            EXPECT_EQ(look->MainLight->type, LightType::Directional);
            EXPECT_TRUE(look->ReflectionCubeMap) << "each look reflects its own sky";
            for (const LightConfig& s : look->SecundaryLights) EXPECT_TRUE(s.light);
        }
        // Comparing the pointers shows that both looks refer to the same light component, so they
        // differ in the values they hold for it and not in the light itself.
        EXPECT_EQ(day->MainLight.get(), night->MainLight.get()) << "one main light, two looks";
        EXPECT_TRUE(flow->dayOcclusionConfig && flow->nightOcclusionConfig);
        // What is compared is the distance between the two direction objects' positions, not their
        // rotations. Two looks that resolved to the same object would give 0 and fail.
        EXPECT_GT(glm::length(day->MainLightColorDirectionObject->position() -
                              night->MainLightColorDirectionObject->position()),
                  0.5f)
            << "day and night light the scene from different sides";
        // Colour times intensity, reduced to a vector length, gives one brightness figure per
        // look. Day may therefore have the darker colour, as long as its intensity makes up for
        // it.
        EXPECT_GT(glm::length(day->MainLightColor * day->MainLightIntensity),
                  glm::length(night->MainLightColor * night->MainLightIntensity));
        // Each scene is removed before the next pack is instantiated, so that two scenes never run
        // side by side in this loop.
        DestroyImmediate(scene);
    }
}

// Every model of a scene takes part in the reveal: its materials show the hologram values, and
// the ground's only inside the terrain's circle, which the scene's flow grows when it is placed.
TEST_F(ScenePacks, EveryPackRevealsItsModelsAndGrowsItsGround) {
    for (const char* pack : {"scene1", "scene2", "scene3", "scene4", "scene5"}) {
        SCOPED_TRACE(pack);
        GameObject* scene = Instantiate(pack);
        ASSERT_TRUE(scene);
        RunFrames(1);
        auto* flow = scene->GetComponentInChildren<Vexo::Kestrani::SceneFlowManager>(true);
        ASSERT_TRUE(flow);
        EXPECT_EQ(flow->hologramEffectController.get(),
                  scene->GetComponent<HologramEffectController>());
        ASSERT_TRUE(flow->TerrainController && flow->TerrainController->TerrainRenderer);
        Transform* terrain = scene->transform()->Find("Terrain");
        ASSERT_TRUE(terrain);
        // The mask has to be the Terrain node itself, the same node that the loop below uses to
        // decide which renderers count as ground.
        EXPECT_EQ(flow->TerrainController->MaskTrasnform.get(), terrain);
        EXPECT_TRUE(flow->TerrainController->TerrainRenderer->transform()->IsChildOf(terrain));
        // Both counters count materials, not renderers: models takes every material checked,
        // ground only those under Terrain. With 5 materials of which 2 are ground, 5 > 2 holds; if
        // all 5 were ground, 5 > 5 would fail, as nothing would stand on the terrain.
        int models = 0, ground = 0;
        // Renderers that are exempt from the hologram check are collected before the loop. An
        // unset reference adds a null entry, which does no harm because only renderers found in
        // the scene are looked up.
        std::set<RendererComponent*> hints;
        for (auto* i : scene->GetComponentsInChildren<Vexo::Kestrani::IndicatorController>(true))
            hints.insert(i->ObjectRenderer.get());
        // So does a puck's light, as the puck opens.
        for (auto* p :
             scene->GetComponentsInChildren<Vexo::Kestrani::BountyPuckAnimationController>(true))
            for (RendererComponent* r :
                 {p->PuckRenderer.get(), p->ShadowRenderer.get(), p->HologramRenderer.get()})
                hints.insert(r);
        for (RendererComponent* r : scene->GetComponentsInChildren<RendererComponent>(true)) {
            if (dynamic_cast<ParticleSystemRenderer*>(r)) continue;  // snow and sparks are light
            if (hints.count(r)) continue;  // hints fade in on their own once the story runs
            const bool isGround = r->transform()->IsChildOf(terrain);
            for (const auto& m : r->sharedMaterials()) {
                ASSERT_TRUE(m);
                SCOPED_TRACE(r->gameObject()->name() + " " + m->name);
                ++models;
                EXPECT_EQ(m->GetFloat("_Hologram"), 1);
                // The mask is checked in both directions: 1 for materials under Terrain and 0 for
                // all others, so a character material with the terrain's mask switched on fails
                // too.
                EXPECT_EQ(m->GetFloat("_TerrainMask"), isGround ? 1 : 0);
                // The bool adds 1 for a ground material and 0 otherwise.
                ground += isGround;
            }
        }
        EXPECT_GT(models, ground) << "a character stands on the ground";
        EXPECT_GT(ground, 0);
        DestroyImmediate(scene);
    }
}

TEST_F(ScenePacks, SceneOneHoldsItsSecretsEffectsAndInteractionVolumes) {
    GameObject* scene = Instantiate("scene1");
    ASSERT_TRUE(scene);
    for (const char* path : {"Secrets/Arm", "Secrets/Puck", "Secrets/Steps"}) {
        Transform* prop = scene->transform()->Find(path);
        ASSERT_TRUE(prop) << path;
        // The puck's open and close are its light's, not an animation's.
        EXPECT_EQ(prop->gameObject()->GetComponent<Animator>() != nullptr,
                  std::string(path) != "Secrets/Puck")
            << path;
        EXPECT_TRUE(prop->gameObject()->GetComponent<Collider>()) << path;
        EXPECT_TRUE(prop->gameObject()->GetComponent<Collider>()->isTrigger) << path;
    }
    EXPECT_TRUE(scene->transform()
                    ->Find("Characters/Kestrani/KestraniInteraction")
                    ->gameObject()
                    ->GetComponent<Collider>());
    for (const char* path : {"Effects/SnowWorld", "Effects/SnowCamera", "Secrets/Arm/ArmParticles",
                             "Secrets/Arm/SparkParticles"})
        EXPECT_TRUE(scene->transform()->Find(path)->gameObject()->GetComponent<ParticleSystem>())
            << path;
    EXPECT_TRUE(scene->transform()->Find("Effects/Wind")->gameObject()->GetComponent<WindZone>());
    auto* snow =
        scene->transform()->Find("Effects/SnowWorld")->gameObject()->GetComponent<ParticleSystem>();
    // Particles need time to be emitted, so the count is read only after the scene has run for a
    // while.
    RunFor(2);
    EXPECT_TRUE(snow->isPlaying());
    EXPECT_GT(snow->particleCount(), 50) << "snow is falling from the start";
    // The path names every bone down to the right hand, so the lookup succeeds only if FobTip is
    // parented below Hand.R and so inherits the arm's movement.
    Transform* fob = scene->transform()->Find(
        "Characters/Kestrani/Armature/Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R/FobTip");
    ASSERT_TRUE(fob);
    EXPECT_TRUE(fob->gameObject()->GetComponent<Light>())
        << "the fob light rides in the right hand";
}

TEST_F(ScenePacks, SceneOneCharacterPlaysTheStoryInOrder) {
    GameObject* scene = WithoutStory(Instantiate("scene1"));
    ASSERT_TRUE(scene);
    Animator* a = CharacterAnimator(scene);
    ASSERT_TRUE(a && a->controller);
    std::set<std::string> triggers, states;
    // Only parameters of trigger type are collected; a bool with the same name would be reported
    // as missing.
    for (const AnimatorParameter& p : a->controller->parameters)
        if (p.type == AnimatorParameterType::Trigger) triggers.insert(p.name);
    for (const AnimatorState& s : a->controller->layers.at(0).states) states.insert(s.name);
    // This is a membership test, so the controller may hold further triggers and states. The exact
    // order is checked at the end.
    for (const char* t : {"StartLoop", "PreScan", "Scan", "Reset"})
        EXPECT_TRUE(triggers.count(t)) << t;
    for (const char* s :
         {"StartLoop", "PreScan", "Scan", "ScanLoop", "FinalLoop", "ArmDownToEnd", "Reset"})
        EXPECT_TRUE(states.count(s)) << s;

    std::vector<std::string> entered;
    // Appends a name only when it differs from the last one, so StartLoop, StartLoop, PreScan is
    // stored as two entries. A state entered and left between two calls goes unseen, which is why
    // the wait below calls this on each poll.
    auto note = [&] {
        const std::string now = a->GetCurrentAnimatorStateInfo(0).name;
        if (entered.empty() || entered.back() != now) entered.push_back(now);
    };
    // Noting comes before the test, so the state that ends the wait is recorded too. Requiring
    // that no transition is running means the next trigger is set from a settled state. The result
    // is false if the limit of 1200 runs out first, hence the ASSERT around each call.
    auto runUntilIn = [&](const std::string& name) {
        return RunUntil(
            [&] {
                note();
                return a->GetCurrentAnimatorStateInfo(0).name == name && !a->IsInTransition(0);
            },
            1200);
    };
    RunFrames(1);
    note();
    RunFor(5);  // the start loop keeps looping on its own
    note();
    // Exactly one entry is expected: replaying the loop must not count as a change, and no other
    // state may follow without a trigger.
    EXPECT_EQ(entered, std::vector<std::string>{"StartLoop"});
    // One trigger has to carry the figure through PreScan and on into ScanLoop; no second one is
    // set on the way.
    a->SetTrigger("PreScan");
    ASSERT_TRUE(runUntilIn("ScanLoop"));
    // Running on inside the loop shows that it holds. If it moved on by itself, an extra or
    // misplaced name would appear in the list compared at the end.
    RunFor(4);
    note();
    // A single trigger covers three states here: Scan, then ArmDownToEnd, then FinalLoop.
    a->SetTrigger("Scan");
    ASSERT_TRUE(runUntilIn("FinalLoop"));
    RunFor(4);
    note();
    a->SetTrigger("Reset");
    ASSERT_TRUE(runUntilIn("Reset"));
    a->SetTrigger("StartLoop");
    ASSERT_TRUE(runUntilIn("StartLoop"));
    // Four triggers yield eight entries. The comparison is exact, so a skipped, added or swapped
    // state fails, and StartLoop may appear twice because other states lie between.
    EXPECT_EQ(entered,
              (std::vector<std::string>{"StartLoop", "PreScan", "ScanLoop", "Scan", "ArmDownToEnd",
                                        "FinalLoop", "Reset", "StartLoop"}));
}

TEST_F(ScenePacks, ResetFromAnyStoryStateGoesBackToTheStartLoop) {
    GameObject* scene = WithoutStory(Instantiate("scene1"));
    ASSERT_TRUE(scene);
    Animator* a = CharacterAnimator(scene);
    ASSERT_TRUE(a);
    RunFrames(1);
    a->SetTrigger("PreScan");
    // The short run is enough to enter PreScan but not to leave it, and the next line confirms
    // that. Reset is therefore set in the middle of a passing state and not from a loop.
    RunFor(0.5);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "PreScan");
    a->SetTrigger("Reset");
    // Reset must be seen first and StartLoop second, in two separate waits. A single wait for
    // StartLoop would not show that the reset pose was played at all.
    ASSERT_TRUE(RunUntil([&] { return a->GetCurrentAnimatorStateInfo(0).name == "Reset"; }, 120));
    ASSERT_TRUE(
        RunUntil([&] { return a->GetCurrentAnimatorStateInfo(0).name == "StartLoop"; }, 600))
        << "the reset pose settles into the start loop without another trigger";
}

// The prefab's references are resolved by id and type: a wrong id or type leaves a reference
// empty (or points it at the wrong part), which only shows once the story is played.
using namespace Vexo::Kestrani;

TEST_F(ScenePacks, SceneOneStoryIsWiredToItsWorld) {
    GameObject* scene = Instantiate("scene1");
    ASSERT_TRUE(scene);
    RunFrames(2);
    auto* flow = scene->GetComponentInChildren<SceneFlowManagerSC1>(true);
    ASSERT_TRUE(flow);
    auto at = [&](const char* path) { return scene->transform()->Find(path)->gameObject(); };
    GameObject* figure = at("Characters/Kestrani");
    ASSERT_EQ(flow->AnimationControllers.size(), 1u);
    // The list is read through a base type, so the cast also proves the kind of controller:
    // another type gives null and stops at the ASSERT.
    auto* sc1 = dynamic_cast<KestraniAnimationControllerSC1*>(flow->AnimationControllers[0].get());
    ASSERT_TRUE(sc1);
    EXPECT_EQ(sc1->gameObject(), figure);
    EXPECT_EQ(sc1->animator.get(), figure->GetComponent<Animator>());
    ASSERT_TRUE(sc1->FobLight);
    EXPECT_EQ(sc1->FobLight->gameObject()->name(), "FobTip");
    // Exactly one per state is required in layer 0; a state with none would be entered without the
    // story hearing of it.
    for (const AnimatorState& s : sc1->animator->controller->layers.at(0).states)
        EXPECT_EQ(s.behaviours.size(), 1u) << s.name << " forwards its entries to the story";

    // Both actions live on the figure's volume, the first taking "1", the second "2".
    ASSERT_EQ(flow->SceneActions.size(), 2u);
    GameObject* volume = at("Characters/Kestrani/KestraniInteraction");
    for (int i = 0; i < 2; ++i) {
        InteractionController* action = flow->SceneActions[i].get();
        ASSERT_TRUE(action);
        EXPECT_EQ(action->gameObject(), volume);
        EXPECT_EQ(action->Type, InteractionType::Both);
        ASSERT_EQ(action->OnTapEvent.calls.size(), 1u);
        EXPECT_EQ(action->OnTapEvent.calls[0].target.get(), sc1);
        // The argument follows the position in the list: i = 0 expects 1 and i = 1 expects 2, so
        // two swapped actions would fail.
        EXPECT_EQ(action->OnTapEvent.calls[0].argument, i + 1);
        EXPECT_EQ(action->OnTriggerEnterEvent.calls.size(), 1u);
    }
    EXPECT_NE(flow->SceneActions[0].get(), flow->SceneActions[1].get());

    const char* secrets[] = {"Secrets/Arm", "Secrets/Puck", "Secrets/Steps"};
    ASSERT_EQ(flow->SceneEasterEggs.size(), 3u);
    ASSERT_EQ(flow->EasterEggControllers.size(), 3u);
    // The path list, SceneEasterEggs and EasterEggControllers are parallel, so index i must mean
    // the same prop in all three. The casts after the loop rely on that order too: 0 is the arm, 1
    // the puck and 2 the steps.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(secrets[i]);
        GameObject* prop = at(secrets[i]);
        ASSERT_TRUE(flow->SceneEasterEggs[i] && flow->EasterEggControllers[i]);
        EXPECT_EQ(flow->SceneEasterEggs[i]->gameObject(), prop);
        EXPECT_EQ(flow->EasterEggControllers[i]->gameObject(), prop);
        const auto& calls = flow->SceneEasterEggs[i]->OnTapEvent.calls;
        ASSERT_FALSE(calls.empty());
        // The order of the calls matters as well: the prop's controller comes first and the
        // Animator, where there is one, second.
        EXPECT_EQ(calls[0].target.get(), flow->EasterEggControllers[i].get());
        // The arm and the steps also play their animation; the puck has none.
        auto* animator = prop->GetComponent<Animator>();
        // The expected count comes from the prop itself: 2 calls with an Animator, 1 without. It
        // is an ASSERT because calls[1] is read next.
        ASSERT_EQ(calls.size(), animator ? 2u : 1u);
        if (animator) {
            EXPECT_EQ(calls[1].target.get(), animator);
            EXPECT_EQ(calls[1].method, "SetTrigger");
            EXPECT_EQ(calls[1].argument, "Action");
            // The trigger is passed by name as text, so the name must also exist among the
            // controller's parameters for the tap to have an effect.
            EXPECT_TRUE(animator->controller && animator->controller->FindParameter("Action"));
        }
    }
    auto* arm = dynamic_cast<ArmAnimationControllerSC1*>(flow->EasterEggControllers[0].get());
    ASSERT_TRUE(arm);
    EXPECT_TRUE(arm->ArmParticles && arm->SparkParticles);
    auto* puck = dynamic_cast<PuckAnimationControllerSC1*>(flow->EasterEggControllers[1].get());
    ASSERT_TRUE(puck && puck->PuckAnimationController);
    BountyPuckAnimationController* light = puck->PuckAnimationController.get();
    EXPECT_EQ(light->Type, PuckType::Scene);
    // The puck's light is its own children's, not the model's meshes.
    EXPECT_TRUE(light->PuckRenderer && light->ShadowRenderer && light->HologramRenderer &&
                light->HologramController && light->PuckTexture);
    // The light and its hologram controller each keep their own reference to the hologram
    // renderer, and both must resolve to the same component.
    EXPECT_EQ(light->HologramController->HologramRenderer.get(), light->HologramRenderer.get());
    auto* steps = dynamic_cast<StepsAnimationControllerSC1*>(flow->EasterEggControllers[2].get());
    ASSERT_TRUE(steps);
    // Every secret sounds: each source is set and has its clip, or gets one from its player.
    for (AudioSource* source : {arm->audioSource.get(), steps->audioSource.get()})
        EXPECT_TRUE(source && source->clip) << "arm, steps";
    EXPECT_TRUE(light->OpenCloseAudioSource && light->OpenAudio && light->CloseAudio);
    EXPECT_TRUE(light->LoopAudioSource && light->LoopAudioSource->clip &&
                light->LoopAudioSource->loop);
    EXPECT_TRUE(light->NoiseAudioSource && light->Noise1Audio && light->Noise2Audio);
    // Both sources take changing clips, and one shared source could not hold a clip for each at
    // the same time.
    EXPECT_NE(light->OpenCloseAudioSource.get(), light->NoiseAudioSource.get());

    EXPECT_EQ(flow->hologramEffectController.get(),
              scene->GetComponent<HologramEffectController>());
    ASSERT_TRUE(flow->TerrainController);
    EXPECT_TRUE(flow->TerrainController->TerrainRenderer && flow->TerrainController->MaskTrasnform);
    EXPECT_EQ(flow->snowWorldPS->gameObject(), at("Effects/SnowWorld"));
    EXPECT_EQ(flow->snowCameraPS->gameObject(), at("Effects/SnowCamera"));
    // The camera snow's particle system and its sync component are separate references that must
    // land on the same object.
    EXPECT_EQ(flow->snowCameraPSSync->gameObject(), at("Effects/SnowCamera"));
    EXPECT_EQ(flow->wind.get(), at("Effects/Wind")->GetComponent<WindZone>());
    ASSERT_TRUE(flow->sceneConfigDay && flow->sceneConfigNight && flow->secundaryLight);
    // The two configs are told apart by their content: the secondary light is off by day and on by
    // night, and the emission rate is strictly lower at night. Day and night references that were
    // swapped would fail all three checks.
    EXPECT_FALSE(flow->sceneConfigDay->useSecundaryLight);
    EXPECT_TRUE(flow->sceneConfigNight->useSecundaryLight);
    EXPECT_LT(flow->sceneConfigNight->WP_EmissionRateOverTime,
              flow->sceneConfigDay->WP_EmissionRateOverTime);
}

}  // namespace
