/*
 * Runs one showing of the education screen. StartFlow resets the pages, requests the text and,
 * after a short delay, starts ShowPage for a random page; ShowPage fades it in, waits, fades the
 * whole screen out and calls EducationComplete.
 */
#include "src/sections/EducationSectionUI.h"

#include "platform/engine/Random.h"
#include "platform/tween/Tween.h"
#include "src/localization/LocalizedString.h"
#include "src/storage/LocalStorageManager.h"
#include "src/ui/AnimationEases.h"
#include "src/ui/LocalClock.h"
#include "src/ui/UiTweens.h"

namespace Vexo::UI {

void EducationSectionUI::StartFlow(std::function<void()> onComplete) {
    educationPages = {ostrel, pellix};
    // Done before the object is activated, so a page left visible by an earlier flow does not
    // flash up.
    Reset();
    SetOstrelText();
    EducationComplete = std::move(onComplete);
    gameObject()->SetActive(true);
    Ref<EducationSectionUI> self(this);
    Tween::DelayedCall(0.1f, [self] {
        // The view may have been destroyed or hidden during the delay.
        if (!self || !self->gameObject()->activeInHierarchy()) return;
        const int pick = Random::Range(0, 2);
        self->StartCoroutine(self->ShowPage(self->educationPages[static_cast<size_t>(pick)]));
    });
}

void EducationSectionUI::Reset() {
    if (ostrel) ostrel->alpha = 0;
    if (pellix) pellix->alpha = 0;
    if (page) page->alpha = 1;
}

void EducationSectionUI::SetOstrelText() {
    const auto& record = Storage::LocalStorageManager::Instance()->ExperienceData();
    // A cutoff equal to the current time already counts as past.
    const bool past = record.stayTunedCutoffDate.Date() <= Util::LocalClock::Now();
    const std::string key = past ? "education.ostrellegacy.text" : "education.ostrel.text";
    Ref<Text> label = ostrelDescription;
    Localization::LocalizedString::ForKey(key, [label](const std::string& text) {
        if (label) label->text = text;
    });
}

Routine EducationSectionUI::ShowPage(Ref<CanvasGroup> chosen) {
    shown_ = chosen;
    const AnimationCurve& ease = AnimationEases::Instance()->Ease1;
    if (chosen) WithEase(DOFade(chosen.get(), 1, 0.5f), ease);
    // The wait starts together with the fade-in: at the default of 4 s the page is fully visible
    // for 3.5 s, and the report comes after 4.5 s.
    co_await Seconds(screenDelay);
    Ref<EducationSectionUI> self(this);
    // With no screen to fade there is no tween to report the end, so it is reported here.
    if (!page) {
        if (EducationComplete) EducationComplete();
        co_return;
    }
    WithEase(DOFade(page.get(), 0, 0.5f), ease).OnComplete([self] {
        if (self && self->EducationComplete) self->EducationComplete();
    });
}

}  // namespace Vexo::UI
