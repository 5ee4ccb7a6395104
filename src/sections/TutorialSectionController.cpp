/*
 * Shows the tutorial until its complete button is pressed, then records that in storage and
 * finishes the section. The button handler only sets isTutorialComplete; the WaitForTutorial
 * coroutine sees the flag, saves the record and calls CompleteSection. A record already marked
 * complete skips the buttons and the wait.
 */
#include "src/sections/TutorialSectionController.h"

#include "src/app/SoundHooks.h"
#include "src/app/UXManager.h"
#include "src/menu/SceneManager.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani {

void TutorialSectionController::StartSection() {
    SectionController::StartSection();
    Storage::LocalStorageManager* storage = Storage::LocalStorageManager::Instance();
    if (storage->ExperienceData().IsTutorialComplete) {
        // No listeners exist yet on this path; CompleteSection still hides the object and clears
        // the buttons.
        CompleteSection();
        return;
    }
    gameObject()->SetActive(true);
    if (TutorialSectionUI* ui = tutorialUi.get()) {
        Ref<TutorialSectionController> self(this);
        ui->RegisterButtonEvent(TutorialSectionButtonEvents::OnClickTutorialCompleteButton, [self] {
            SoundHooks::PlayPrimaryButtonSfx();
            if (self) self->OnTutorialComplete();
        });
        ui->RegisterButtonEvent(TutorialSectionButtonEvents::OnClickTutorialExitButton, [self] {
            SoundHooks::PlaySecondaryButtonSfx();
            if (self) self->OnExit();
        });
    }
    StartCoroutine(WaitForTutorial());
}

Routine TutorialSectionController::WaitForTutorial() {
    co_await Until([this] { return isTutorialComplete; });
    Storage::LocalStorageManager* storage = Storage::LocalStorageManager::Instance();
    storage->ExperienceData().IsTutorialComplete = true;
    // Saved before completing, so the result is handed to storage before the flow moves on.
    storage->Save();
    CompleteSection();
}

void TutorialSectionController::OnTutorialComplete() {
    isTutorialComplete = true;
}

// Leaving sets neither the flag nor the stored mark, so the tutorial is offered again on a later
// visit.
void TutorialSectionController::OnExit() {
    SceneManager::Instance()->CleanupScene();
    UXManager::Instance()->GoToSection(SectionType::Menu);
}

void TutorialSectionController::CompleteSection() {
    SectionController::CompleteSection();
    gameObject()->SetActive(false);
    if (tutorialUi) tutorialUi->UnregisterButtonEvents();
}

}  // namespace Vexo::Kestrani
