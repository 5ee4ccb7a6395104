#pragma once
// The tutorial screens: a swipeable carousel of pages, a complete button on the last one and
// an exit button back to the menu.
#include <functional>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"

namespace Vexo::Kestrani {

enum class TutorialSectionButtonEvents {
    OnClickTutorialCompleteButton = 0,
    OnClickTutorialExitButton = 1,
};

class TutorialSectionUI : public Behaviour {
public:
    Ref<Button> tutorialCompleteButton;
    Ref<Button> tutorialExitButton;

    // Adds a click listener; values other than the two are ignored.
    void RegisterButtonEvent(TutorialSectionButtonEvents buttonEvent, std::function<void()> call);
    void UnregisterButtonEvents();

    template <class V>
    void Fields(V& v) {
        v("tutorialCompleteButton", tutorialCompleteButton);
        v("tutorialExitButton", tutorialExitButton);
    }
};

}  // namespace Vexo::Kestrani
