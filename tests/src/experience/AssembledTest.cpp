// The placement and experience sections inside the real main scene: every reference the
// scene file gives them is set, the puck comes from the scene's template, confirming opens
// the experience, and closing it returns to the menu.
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/SceneLoader.h"
#include "platform/os/OS.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestDriver.h"
#include "src/app/UXManager.h"
#include "src/experience/ExperienceSectionController.h"
#include "src/main/AppTypes.h"
#include "src/menu/LocalizedLabel.h"
#include "src/menu/SceneManager.h"
#include "src/placement/PlacementSectionController.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Vexo::Kestrani;
using Vexo::SectionType;
using Vexo::UXManager;

// Each test gets the real Main scene, loaded in the constructor and run for two frames. The app
// types and scenes have to be registered before the load, because the loader finds the scene by
// name. The destructor empties the registry, so the next test registers again from nothing.
class Assembled : public EngineFixture {
protected:
    Assembled() {
        RegisterAppTypes();
        // An empty string is the passing result. Comparing the text itself, not a flag, makes a
        // failed registration print what was returned.
        EXPECT_EQ(RegisterAppScenes(KESTRANI_CONTENT_DIR), "");
        // The replacement opener reports success and opens nothing, so a test that reaches a link
        // launches no browser. The value returned here is the former opener, kept for the
        // destructor.
        previousOpener = OS::SetUrlOpener([](const std::string&) { return true; });
        EXPECT_TRUE(SceneLoader::LoadSceneNow("Main"));
        RunFrames(2);
    }
    ~Assembled() override {
        OS::SetUrlOpener(previousOpener);
        SceneLoader::ClearRegistry();
    }
    template <class T>
    T* Find() {
        return FindObjectOfType<T>(true);
    }
    OS::UrlOpener previousOpener;
};

TEST_F(Assembled, TheSceneFileSetsEveryPartOfBothSections) {
    auto* placement = Find<PlacementSectionController>();
    ASSERT_NE(placement, nullptr);
    PlacementSectionUI* ui = placement->placementSectionUI.get();
    ASSERT_NE(ui, nullptr);
    // The template is tested first in each of these chains, so an unset reference ends as a failed
    // expectation and not as a null dereference.
    EXPECT_TRUE(placement->puckTemplate &&
                placement->puckTemplate->GetComponent<Vexo::AR::DragOnARPlane>() &&
                placement->puckTemplate->GetComponent<BountyPuckAnimationController>());
    // A finger starts a drag only on the puck's collider.
    EXPECT_TRUE(placement->puckTemplate && placement->puckTemplate->GetComponent<Collider>());
    // The marker is the bounty puck's light: its ring, its glow on the floor and the chosen
    // scene's hologram over it.
    if (auto* marker = placement->puckTemplate
                           ? placement->puckTemplate->GetComponent<BountyPuckAnimationController>()
                           : nullptr) {
        // A missing marker skips this block, but the expectation on the template above has already
        // failed by then, so the gap can't go unnoticed.
        EXPECT_TRUE(marker->PuckRenderer && marker->ShadowRenderer && marker->HologramRenderer &&
                    marker->HologramController && marker->PuckTexture);
        EXPECT_TRUE(marker->HologramController && marker->HologramController->textureScene1);
        for (RendererComponent* r : {marker->PuckRenderer.get(), marker->ShadowRenderer.get(),
                                     marker->HologramRenderer.get()})
            EXPECT_TRUE(r && r->sharedMaterial() &&
                        r->sharedMaterial()->shader()->name() == "Kestrani/Puck");
    }
    EXPECT_TRUE(placement->raycastManager);
    // The array holds the addresses of the references, so `card` itself is never null. `*card` is
    // the reference from the scene file, and it is asserted before the lines below go through it.
    for (auto* card : {&ui->pointPhoneInstruction, &ui->movePhoneInstruction,
                       &ui->keepMovingInstruction, &ui->placeHologramInstruction,
                       &ui->findLargerSpaceInstruction, &ui->placeAgainInstruction}) {
        ASSERT_TRUE(*card);
        EXPECT_TRUE((*card)->placementAnimation && (*card)->container);
        // Each card says in words what its video shows, in every language the app has.
        auto* caption = (*card)->GetComponentInChildren<LocalizedLabel>(true);
        ASSERT_TRUE(caption) << (*card)->gameObject()->name();
        ASSERT_TRUE(caption->GetComponent<Text>());
        // Six cards in five languages make 30 lookups. A key missing from one table fails with its
        // language and key in the message.
        for (const char* language : {"en", "es", "fr", "ja", "ko"}) {
            std::ifstream table(std::string(KESTRANI_CONTENT_DIR "/strings/") + language + ".json");
            // With exceptions switched off, a missing or malformed file parses to a discarded
            // value. That is not an object, so the assertion below stops the test and names the
            // language.
            const nlohmann::json strings = nlohmann::json::parse(table, nullptr, false);
            ASSERT_TRUE(strings.is_object()) << language;
            // The order matters: `strings` is const, and indexing a const json object with an
            // absent key is undefined, so `contains` has to come first.
            EXPECT_TRUE(strings.contains(caption->key) &&
                        !strings[caption->key].get<std::string>().empty())
                << language << " " << caption->key;
        }
    }
    EXPECT_TRUE(ui->container && ui->instructionsContainer && ui->scanAgainButton &&
                ui->placeAgainButton && ui->confirmPlacementButton && ui->exitButton);

    auto* experience = Find<ExperienceSectionController>();
    ASSERT_NE(experience, nullptr);
    ExperienceSectionUI* view = experience->experienceSectionUI.get();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->closeSceneButton && view->recordUI && view->shareUI && view->experienceUI &&
                view->captureButton && view->exitRecordUI && view->exitshareUI &&
                view->recordButton && view->replayButton && view->whiteFlash &&
                view->whiteFlashGameObject && view->interactionUIContainer &&
                view->interactionUIText && view->interactionPromptBG &&
                view->interactionMessageBG && view->arrowContainer && view->UIContainer);
}

TEST_F(Assembled, ConfirmingThePuckOpensTheExperienceAndClosingReturnsToTheMenu) {
    auto* placement = Find<PlacementSectionController>();
    ASSERT_NE(placement, nullptr);
    // Set before the jump, so that the section already finds it when it opens. The puck then
    // appears without a touch from the test.
    placement->shouldSkip = true;
    UXManager::Instance()->JumpToSection(SectionType::Placement);
    ASSERT_TRUE(RunUntil([&] { return placement->puck; }, 300));
    EXPECT_TRUE(SceneManager::Instance()->Puck());
    RunFor(1.2);
    // Skipping puts the puck at the origin, where the phone stands: confirming waits until
    // the puck is in front of the camera.
    EXPECT_NE(UiTestDriver::Tap("confirmPlacementButton"), "");
    // The target is moved and not the puck, and the two frames below let the section act on it.
    // With the camera at (0, 0, 0) and forward (0, 0, 1), the target is (0, 0, 1.5).
    placement->puckTargetPosition =
        Camera::main()->transform()->position() + Camera::main()->transform()->forward() * 1.5f;
    RunFrames(2);
    // The same tap was refused above. Only the target and two frames lie in between, so acceptance
    // here depends on where the puck is.
    ASSERT_EQ(UiTestDriver::Tap("confirmPlacementButton"), "");
    ASSERT_TRUE(RunUntil(
        [&] { return UXManager::Instance()->CurrentSection() == SectionType::Experience; }, 120));
    // The section changes before the scene is necessarily there, so the log line is awaited
    // separately. Looking for the capture button earlier could come too soon.
    ASSERT_TRUE(
        RunUntil([&] { return log.Contains("[ExperienceSectionController] scene placed"); }, 120));
    EXPECT_FALSE(SceneManager::Instance()->Puck()) << "the puck gives way to the scene";

    ASSERT_EQ(UiTestDriver::Tap("captureButton"), "");
    RunFrames(2);
    ExperienceSectionUI* view = Find<ExperienceSectionController>()->experienceSectionUI.get();
    // The two screens exclude each other: opening capture must hide the experience screen, so both
    // flags are checked.
    EXPECT_TRUE(view->recordUI->activeSelf()) << "the capture screen is up";
    EXPECT_FALSE(view->experienceUI->activeSelf());
    ASSERT_EQ(UiTestDriver::Tap("exitRecordUI"), "");
    RunFrames(2);
    // The capture screen is left first, and the two frames before this tap let the experience
    // screen with its close button return.
    ASSERT_EQ(UiTestDriver::Tap("closeSceneButton"), "");
    ASSERT_TRUE(RunUntil(
        [&] { return UXManager::Instance()->CurrentSection() == SectionType::Menu; }, 120));
}

}  // namespace
