/*
 * Runs the title section by wiring its view's buttons to actions and then starting the entry
 * animation. A continue click passes through the view, which fades out first and only then calls
 * back into CompleteSection.
 */
#include "src/sections/StartSectionController.h"

#include "platform/engine/Debug.h"
#include "src/app/AnalyticsManager.h"
#include "src/app/WebPages.h"

namespace Vexo::UI {

void StartSectionController::StartSection() {
    SectionController::StartSection();
    gameObject()->SetActive(true);
    StartSectionUI* ui = startSectionUI.get();
    if (!ui) {
        Debug::LogError("StartSectionController has no view.");
        return;
    }
    // The handlers hold Refs and test them when clicked, because the buttons may outlive the
    // controller or the view.
    Ref<StartSectionController> self(this);
    Ref<StartSectionUI> view(ui);
    ui->RegisterButtonEvent(StartSectionButtonEvents::OnCompleteButtonClicked, [self] {
        if (self) self->CompleteSection();
    });
    ui->RegisterButtonEvent(StartSectionButtonEvents::OnPrivacyButtonClicked, [view] {
        if (view) view->OnClickPrivacyPolicy();
    });
    ui->RegisterButtonEvent(StartSectionButtonEvents::OnTermsAndConditionsClicked, [view] {
        if (view) view->OnClickTermsAndConditions();
    });
    AnalyticsManager::Track(AnalyticsEvent::Begin, 1.0f);
    ui->StartFlow();
}

void StartSectionController::CompleteSection() {
    gameObject()->SetActive(false);
    SectionController::CompleteSection();
    // Removes the continue and privacy listeners, so a later StartSection does not stack second
    // ones on them.
    if (startSectionUI) startSectionUI->UnregisterAllEvents();
}

void StartSectionController::NavigateToPrivacy() {
    Data::WebPages::Instance()->OpenPrivacyPolicy();
}

}  // namespace Vexo::UI
