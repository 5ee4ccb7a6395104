// Scene 1's pack as shipped gives its story actions their hints: a glowing dot with the tap
// message once an action has waited, then the walk-closer arrow; the secrets stay hidden.
#include <filesystem>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/render/MeshRenderer.h"
#include "tests/src/experience/StoryFixture.h"
#include "tools/packtool/PackBuild.h"

namespace fs = std::filesystem;

namespace story {
namespace {

// Builds the packs from the shipped content into the test's data directory and instantiates the
// scene from the scene1 bundle. The tests work on packFlow from that scene and not on the base
// fixture's flow, while the strip, the log, the camera and Tap come from the base.
class PackHints : public StoryFixture {
protected:
    PackHints() {
        auto built =
            packtool::BuildPacks(fs::path(KESTRANI_CONTENT_DIR) / "packs", dataDir() / "packs");
        EXPECT_TRUE(built) << built.error();
        // Out of the figure's volume, so walking up does not fire the first action.
        camera->transform()->SetPosition({0, 1.2f, -2});
        camera->transform()->LookAt({0, 0.3f, 0});
        auto bundle = AssetBundle::LoadFromFile(dataDir() / "packs" / "scene1");
        EXPECT_TRUE(bundle) << bundle.error();
        // Googletest's ASSERT macros cannot be used in a constructor, so a failed load is recorded
        // and the rest skipped. packFlow then stays null, which is why each test asserts it first.
        if (!bundle) return;
        auto made = (*bundle)->LoadAsset<GameObjectAsset>("Scene")->TryInstantiate(nullptr);
        EXPECT_TRUE(made) << (made ? "" : made.error());
        if (made) scene = *made;
        // The new objects get two frames to wake before the flow is looked up and its indicators
        // are read.
        RunFrames(2);
        packFlow = scene ? scene->GetComponentInChildren<SceneFlowManager>(true) : nullptr;
    }
    // Bundles are held outside the fixture, so they are unloaded here and the next test loads
    // scene1 from its own data directory.
    ~PackHints() override { AssetBundle::UnloadAllAssetBundles(true); }

    // Reads the fade from the material that is drawn, not from the controller's state, so a
    // controller that changes state without touching the picture would be noticed. 0 is hidden and
    // 1 fully shown.
    static float Alpha(IndicatorController* indicator) {
        return indicator->ObjectRenderer->material()->GetFloat("_Alpha");
    }

    GameObject* scene = nullptr;
    SceneFlowManager* packFlow = nullptr;
};

TEST_F(PackHints, EveryStoryActionHasBothIndicatorsAndTheSecretsNone) {
    ASSERT_TRUE(packFlow);
    ASSERT_EQ(packFlow->SceneActions.size(), 2u);
    for (size_t i = 0; i < packFlow->SceneActions.size(); ++i) {
        SCOPED_TRACE(i);
        InteractionController* action = packFlow->SceneActions[i].get();
        ASSERT_TRUE(action);
        // The cast gives null for the other indicator type, so a pack with dot and arrow swapped
        // fails here even though both references are set.
        auto* dot = dynamic_cast<DotIndicatorController*>(action->MainIndicatorController.get());
        auto* arrow =
            dynamic_cast<ArrowIndicatorController*>(action->AlternativeIndicatorController.get());
        ASSERT_TRUE(dot && arrow) << "the dot first, the arrow second";
        // The two waits follow each other: 5 s to the dot, then 10 s more to the arrow, 15 s after
        // the action is enabled.
        EXPECT_EQ(action->TimeToShowMainIndicator, 5);
        EXPECT_EQ(action->TimeToShowAlternativeIndicator, 10);
        EXPECT_TRUE(action->ShowMainIndicatorUIMessage &&
                    action->ShowAlternativeIndicatorUIMessage);
        EXPECT_EQ(action->AlternativeType, InteractionType::Both);
        EXPECT_EQ(arrow->ArrowObject.get(), arrow->gameObject()) << "the arrow turns itself";
        // Both pointers are cast to the base type because a braced list in a range-for needs one
        // element type.
        for (IndicatorController* indicator :
             {static_cast<IndicatorController*>(dot), static_cast<IndicatorController*>(arrow)}) {
            SCOPED_TRACE(indicator->gameObject()->name());
            ASSERT_TRUE(indicator->ObjectRenderer);
            EXPECT_TRUE(dynamic_cast<MeshRenderer*>(indicator->ObjectRenderer.get()));
            EXPECT_TRUE(indicator->ObjectRenderer->transform()->IsChildOf(action->transform()))
                << "it marks the action's own volume";
            const Shader* shader = indicator->ObjectRenderer->material()->shader().get();
            ASSERT_TRUE(shader);
            // The property must be declared and also appear in the fragment source. If it were
            // only declared, setting it would succeed and the picture would never fade.
            EXPECT_TRUE(shader->FindProperty(Shader::PropertyToID("_Alpha")));
            // With exactly one pass, looking at the first covers the whole shader.
            ASSERT_EQ(shader->passCount(), 1);
            EXPECT_NE(shader->passes()[0].fragment.find("_Alpha"), std::string::npos)
                << "the fade reaches the picture";
            EXPECT_EQ(indicator->ObjectRenderer->shadowCastingMode, ShadowCastingMode::Off)
                << "a faded indicator casts no shadow";
            EXPECT_EQ(Alpha(indicator), 0) << "hidden until the action has waited";
        }
    }
    // A secret with an indicator would give itself away, so both references have to be empty.
    for (const auto& secret : packFlow->SceneEasterEggs) {
        ASSERT_TRUE(secret);
        EXPECT_FALSE(secret->MainIndicatorController || secret->AlternativeIndicatorController)
            << secret->gameObject()->name() << " is a secret";
    }
}

// The first action waits: nothing for 5 s, then the dot fades in over half a second with its
// message; 10 s later the dot gives way to the arrow and its message. A tap then fires the
// action and fades both out.
TEST_F(PackHints, TheDotThenTheArrowFadeInOnTheirDelaysWithTheirMessages) {
    ASSERT_TRUE(packFlow);
    InteractionController* action = packFlow->SceneActions.at(0).get();
    ASSERT_TRUE(action && action->MainIndicatorController &&
                action->AlternativeIndicatorController);
    IndicatorController* dot = action->MainIndicatorController.get();
    IndicatorController* arrow = action->AlternativeIndicatorController.get();
    // The delays count from here, and the checks below fall at 4.9, 5.25, 5.65, 14.75 and 15.55 s.
    packFlow->SceneStart();

    RunFor(4.9);
    EXPECT_EQ(Alpha(dot), 0);
    EXPECT_TRUE(strip.empty());
    // 5.25 s: the half-second fade that began at 5 s is about midway. The wide bounds allow for
    // easing but not for a jump.
    RunFor(0.35);
    EXPECT_GT(Alpha(dot), 0.05f);
    EXPECT_LT(Alpha(dot), 0.95f) << "a fade, not a jump";
    // 5.65 s: the fade ended at 5.5 s, so the dot is full and its message is the only one.
    RunFor(0.4);
    EXPECT_FLOAT_EQ(Alpha(dot), 1);
    EXPECT_EQ(Alpha(arrow), 0);
    EXPECT_EQ(strip, std::vector<std::string>{"hint: Tap the glowing light"});

    RunFor(9.1);  // 14.75 s after the start
    EXPECT_FLOAT_EQ(Alpha(dot), 1);
    EXPECT_EQ(Alpha(arrow), 0);
    // 15.55 s: the change began at 15 s and both half-second fades are over, so the values can be
    // compared exactly.
    RunFor(0.8);
    EXPECT_EQ(Alpha(dot), 0);
    EXPECT_FLOAT_EQ(Alpha(arrow), 1);
    EXPECT_EQ(strip,
              (std::vector<std::string>{"hint: Tap the glowing light", "hint: Move closer"}));

    // The arrow's stage still accepts taps, as the alternative type is Both.
    Tap(action);
    ASSERT_TRUE(
        RunUntil([&] { return log.Contains("OnActionComplete:: experience.nextUnlocked"); }, 120))
        << LogText();
    EXPECT_FALSE(action->Enabled);
    // A little more than the half second a fade takes.
    RunFor(0.6);
    EXPECT_EQ(Alpha(dot), 0);
    EXPECT_EQ(Alpha(arrow), 0);
}

}  // namespace
}  // namespace story
