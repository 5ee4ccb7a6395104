/*
 * Shows the education view and completes the section when the view reports its end; OnExit leaves
 * for the menu instead.
 */
#include "src/sections/EducationSectionController.h"

#include "src/app/UXManager.h"

namespace Vexo::Kestrani {

void EducationSectionController::StartSection() {
    SectionController::StartSection();
    gameObject()->SetActive(true);
    Ref<EducationSectionController> self(this);
    if (educationUI)
        educationUI->StartFlow([self] {
            // The report may come after the section has ended, and must not complete it then.
            if (self && self->isSectionActive) self->CompleteSection();
        });
}

void EducationSectionController::CompleteSection() {
    gameObject()->SetActive(false);
    SectionController::CompleteSection();
}

void EducationSectionController::OnExit() {
    UXManager::Instance()->JumpToSection(SectionType::Menu);
}

}  // namespace Vexo::Kestrani
