#pragma once
// Runs after a scene was chosen: a brand page for a few seconds, then on to the tutorial.
#include "src/app/SectionController.h"
#include "src/sections/EducationSectionUI.h"

namespace Vexo::Kestrani {

class EducationSectionController : public SectionController {
public:
    Ref<UI::EducationSectionUI> educationUI;

    SectionType GetSectionType() const override { return SectionType::Education; }
    void StartSection() override;
    void CompleteSection() override;
    // For an exit button in the scene.
    void OnExit();

    template <class V>
    void Fields(V& v) {
        v("educationUI", educationUI);
    }
};

}  // namespace Vexo::Kestrani
