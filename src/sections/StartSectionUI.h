#pragma once
// The title screen: header, title and footer fade in, then the line in the story's script
// glitches into its translation. The continue button fades the screen out and reports 0.75 s
// later; it is ignored while an entry or exit animation runs (until 0.75 s after the start,
// and during the exit).
#include <functional>

#include "platform/anim/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace Vexo::UI {

enum class StartSectionButtonEvents {
    OnCompleteButtonClicked = 0,
    OnPrivacyButtonClicked = 1,
    OnTermsAndConditionsClicked = 2,
};

class StartSectionUI : public Behaviour {
public:
    Ref<Button> completeSectionButton;
    Ref<Button> privacyButton;
    Ref<Button> termsAndConditionsButton;
    Ref<CanvasGroup> kestraniTitle;
    Ref<CanvasGroup> footer;
    Ref<CanvasGroup> header;
    Ref<CanvasGroup> arabishText;
    Ref<Text> englishText;
    Ref<Animator> glitchAnim;
    // An entry or exit animation is running.
    bool isAnimating = false;

    void StartFlow();
    void RegisterButtonEvent(StartSectionButtonEvents buttonEvent, std::function<void()> call);
    // Removes every click listener of the continue and privacy buttons.
    void UnregisterAllEvents();
    void OnClickPrivacyPolicy();
    void OnClickTermsAndConditions();

    template <class V>
    void Fields(V& v) {
        v("completeSectionButton", completeSectionButton);
        v("privacyButton", privacyButton);
        v("termsAndConditionsButton", termsAndConditionsButton);
        v("kestraniTitle", kestraniTitle);
        v("footer", footer);
        v("header", header);
        v("arabishText", arabishText);
        v("englishText", englishText);
        v("glitchAnim", glitchAnim);
    }

private:
    void OnCompleteClicked(const std::function<void()>& call);
    void ShowTranslation();
};

}  // namespace Vexo::UI
