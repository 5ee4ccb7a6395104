#pragma once
// The one-time tutorial: the first time it waits for the complete button and remembers it
// in the stored record; every later time it completes in the frame it starts.
#include "src/app/SectionController.h"
#include "src/sections/TutorialSectionUI.h"

namespace Vexo::Kestrani {

class TutorialSectionController : public SectionController {
public:
    Ref<TutorialSectionUI> tutorialUi;
    bool isTutorialComplete = false;

    SectionType GetSectionType() const override { return SectionType::Tutorial; }
    void StartSection() override;
    void CompleteSection() override;
    void OnTutorialComplete();
    void OnExit();

    template <class V>
    void Fields(V& v) {
        v("tutorialUi", tutorialUi);
    }

private:
    Routine WaitForTutorial();
};

}  // namespace Vexo::Kestrani
