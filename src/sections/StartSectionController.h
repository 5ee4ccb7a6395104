#pragma once
// The title screen section: completes when the continue button is pressed.
#include "src/app/SectionController.h"
#include "src/sections/StartSectionUI.h"

namespace Vexo::UI {

class StartSectionController : public SectionController {
public:
    Ref<StartSectionUI> startSectionUI;

    SectionType GetSectionType() const override { return SectionType::Start; }
    void StartSection() override;
    void CompleteSection() override;
    // Opens the privacy-policy page; for scene buttons.
    void NavigateToPrivacy();

    template <class V>
    void Fields(V& v) {
        v("startSectionUI", startSectionUI);
    }
};

}  // namespace Vexo::UI
