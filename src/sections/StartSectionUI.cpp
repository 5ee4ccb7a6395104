/*
 * Animates the title screen and turns button clicks into the callbacks its controller registered.
 * StartFlow chains the entry fades and, after a pause, the change to the translated line. Privacy
 * and terms clicks call back at once, while continue goes through OnCompleteClicked, which plays
 * the exit first. The isAnimating flag is shared by entry and exit and blocks only the continue
 * button.
 */
#include "src/sections/StartSectionUI.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "src/app/SoundHooks.h"
#include "src/app/WebPages.h"
#include "src/ui/AnimationEases.h"
#include "src/ui/UiTweens.h"

namespace Vexo::UI {
namespace {
template <class T>
Tween Fade(T* element, float alpha, float duration) {
    return WithEase(DOFade(element, alpha, duration), AnimationEases::Instance()->Ease1);
}
}  // namespace

// Counted from the call, the header fades over 0 to 0.5 s, the title over 0.25 to 0.75 s and the
// footer over 0.5 to 1 s. The translation follows 1.5 s after the footer, at about 2.5 s.
void StartSectionUI::StartFlow() {
    isAnimating = true;
    Ref<StartSectionUI> self(this);
    Fade(header.get(), 1, 0.5f);
    Fade(kestraniTitle.get(), 1, 0.5f).SetDelay(0.25f).OnComplete([self] {
        if (self) self->isAnimating = false;
    });
    Fade(footer.get(), 1, 0.5f).SetDelay(0.5f).OnComplete([self] {
        Tween::DelayedCall(1.5f, [self] {
            if (self) self->ShowTranslation();
        });
    });
}

void StartSectionUI::ShowTranslation() {
    Ref<Animator> glitch = glitchAnim;
    Fade(arabishText.get(), 0, 0.1f).OnComplete([glitch] {
        if (glitch) glitch->SetTrigger("Trigger");
    });
    // The delay leaves a gap after the 0.1 s fade-out for the glitch animation to play before the
    // English text appears.
    Fade(englishText.get(), 1, 0.7f).SetDelay(1);
}

void StartSectionUI::RegisterButtonEvent(StartSectionButtonEvents buttonEvent,
                                         std::function<void()> call) {
    Button* button = nullptr;
    switch (buttonEvent) {
        case StartSectionButtonEvents::OnCompleteButtonClicked: {
            // A missing button drops the callback silently.
            if (!completeSectionButton) return;
            Ref<StartSectionUI> self(this);
            completeSectionButton->onClick.AddListener([self, call = std::move(call)] {
                if (self) self->OnCompleteClicked(call);
            });
            return;
        }
        case StartSectionButtonEvents::OnPrivacyButtonClicked:
            button = privacyButton.get();
            break;
        case StartSectionButtonEvents::OnTermsAndConditionsClicked:
            button = termsAndConditionsButton.get();
            break;
        default:
            Debug::LogWarning("Unhandled event:" + std::to_string(static_cast<int>(buttonEvent)));
            return;
    }
    if (button)
        button->onClick.AddListener([call = std::move(call)] {
            if (call) call();
        });
}

void StartSectionUI::OnCompleteClicked(const std::function<void()>& call) {
    // Also swallows a second click during the exit, so the callback is not scheduled twice.
    if (isAnimating) return;
    isAnimating = true;
    for (CanvasGroup* group : {header.get(), kestraniTitle.get(), footer.get()}) {
        if (!group) continue;
        // Continue unlocks at 0.75 s while the footer fades in until 1 s, so a click at 0.8 s
        // meets a running fade that would compete with the fade-out.
        TweenRunner::KillTarget(group);
        Fade(group, 0, 0.5f);
    }
    SoundHooks::PlayPrimaryButtonSfx();
    Ref<StartSectionUI> self(this);
    // The callback is copied because it must last beyond this call. The 0.75 s wait outlasts the
    // 0.5 s fade, so the groups are hidden before the section completes.
    Tween::DelayedCall(0.75f, [self, call] {
        if (self) self->isAnimating = false;
        if (call) call();
    });
}

void StartSectionUI::UnregisterAllEvents() {
    if (completeSectionButton) completeSectionButton->onClick.RemoveAllListeners();
    if (privacyButton) privacyButton->onClick.RemoveAllListeners();
}

void StartSectionUI::OnClickPrivacyPolicy() {
    Data::WebPages::Instance()->OpenPrivacyPolicy();
}

void StartSectionUI::OnClickTermsAndConditions() {
    Data::WebPages::Instance()->OpenTermsAndConditions();
}

}  // namespace Vexo::UI
