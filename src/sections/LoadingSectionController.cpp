/*
 * Starts the intro view and completes the section when the view calls back. The callback holds a
 * Ref, so a controller destroyed in the meantime is left alone.
 */
#include "src/sections/LoadingSectionController.h"

#include "platform/engine/Debug.h"

namespace Vexo::UI {

void LoadingSectionController::StartSection() {
    SectionController::StartSection();
    // Hidden for now; StartFlow shows the view again after its short delay.
    if (loadingSectionUI) loadingSectionUI->gameObject()->SetActive(false);
    gameObject()->SetActive(true);
    if (!loadingSectionUI) {
        Debug::LogError("LoadingSectionController has no view.");
        return;
    }
    Ref<LoadingSectionController> self(this);
    loadingSectionUI->StartFlow([self] {
        if (self) self->CompleteSection();
    });
}

void LoadingSectionController::CompleteSection() {
    gameObject()->SetActive(false);
    SectionController::CompleteSection();
}

}  // namespace Vexo::UI
