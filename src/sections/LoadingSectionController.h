#pragma once
// The first section: plays the brand intro and completes when it has ended.
#include "src/app/SectionController.h"
#include "src/sections/LoadingSectionUI.h"

namespace Vexo::UI {

class LoadingSectionController : public SectionController {
public:
    Ref<LoadingSectionUI> loadingSectionUI;

    SectionType GetSectionType() const override { return SectionType::Loading; }
    void StartSection() override;
    void CompleteSection() override;

    template <class V>
    void Fields(V& v) {
        v("loadingSectionUI", loadingSectionUI);
    }
};

}  // namespace Vexo::UI
