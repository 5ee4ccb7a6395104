/*
 * Connects the tutorial's two buttons to callbacks supplied by its controller. Registering adds a
 * listener without replacing earlier ones, so UnregisterButtonEvents must run between two rounds
 * of registration or one click would fire both callbacks.
 */
#include "src/sections/TutorialSectionUI.h"

namespace Vexo::Kestrani {

void TutorialSectionUI::RegisterButtonEvent(TutorialSectionButtonEvents buttonEvent,
                                            std::function<void()> call) {
    switch (buttonEvent) {
        case TutorialSectionButtonEvents::OnClickTutorialCompleteButton:
            if (tutorialCompleteButton)
                tutorialCompleteButton->onClick.AddListener(std::move(call));
            return;
        case TutorialSectionButtonEvents::OnClickTutorialExitButton:
            if (tutorialExitButton) tutorialExitButton->onClick.AddListener(std::move(call));
            return;
    }
}

// Clears the buttons' whole listener lists, including listeners added by other code.
void TutorialSectionUI::UnregisterButtonEvents() {
    if (tutorialCompleteButton) tutorialCompleteButton->onClick.RemoveAllListeners();
    if (tutorialExitButton) tutorialExitButton->onClick.RemoveAllListeners();
}

}  // namespace Vexo::Kestrani
