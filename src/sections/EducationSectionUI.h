#pragma once
// The education screen: one of two brand pages, picked at random, shown for screenDelay
// seconds, then the screen fades out and reports.
#include <functional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace Vexo::UI {

class EducationSectionUI : public Behaviour {
public:
    std::function<void()> EducationComplete;
    Ref<CanvasGroup> ostrel;
    Ref<Text> ostrelDescription;
    Ref<CanvasGroup> pellix;
    Ref<CanvasGroup> page;
    float screenDelay = 4;
    std::vector<Ref<CanvasGroup>> educationPages;

    void StartFlow(std::function<void()> onComplete);
    void Reset();
    void SetOstrelText();
    // The page the last flow picked (none before the pick).
    CanvasGroup* shownPage() const { return shown_.get(); }

    template <class V>
    void Fields(V& v) {
        v("ostrel", ostrel);
        v("ostrelDescription", ostrelDescription);
        v("pellix", pellix);
        v("page", page);
        v("screenDelay", screenDelay);
    }

private:
    Routine ShowPage(Ref<CanvasGroup> chosen);
    Ref<CanvasGroup> shown_;
};

}  // namespace Vexo::UI
