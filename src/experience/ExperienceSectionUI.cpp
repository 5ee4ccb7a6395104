/*
 * Drives the in-scene screens and the message strip. Messages enter through
 * ToggleInteractionMessage and are either shown at once or, while a completion message is being
 * held, parked in a single slot that Hold empties when its time is up. The fades are tweens
 * targeted at their canvas group, so a newer message can kill the older one's fades. Opening the
 * record screen pauses the flow's hints and returning to the experience resumes them. Reset brings
 * the coroutines, tweens and screens back to a known start and should precede each run.
 */
#include "src/experience/ExperienceSectionUI.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "src/app/SoundHooks.h"
#include "src/experience/SceneFlowManager.h"

namespace Vexo::Kestrani {

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// In over 1 s, held, out over the last second.
constexpr float kStripCycle = 6;
// The tween works on a raw pointer, so it must not outlive the group. SetTarget is what lets
// KillStrip find and stop it.
Tween FadeGroup(CanvasGroup* group, float to, float time) {
    return Tween::To([group] { return group->alpha; }, [group](float v) { group->alpha = v; }, to,
                     time)
        .SetTarget(group);
}
}  // namespace

// Adds a listener to the button behind the event, with the click sound played before the action.
// Repeated calls stack up until UnregisterButtonEvents. An unassigned button is ignored without a
// message, an unknown event with a warning.
void ExperienceSectionUI::RegisterButtonEvent(ExperienceSectionButtonEvents buttonEvent,
                                              std::function<void()> call) {
    Button* button = nullptr;
    switch (buttonEvent) {
        case ExperienceSectionButtonEvents::OnClickCloseSceneButton:
            button = closeSceneButton.get();
            break;
        case ExperienceSectionButtonEvents::OnClickCaptureButton:
            button = captureButton.get();
            break;
        case ExperienceSectionButtonEvents::OnClickExitRecordUI:
            button = exitRecordUI.get();
            break;
        case ExperienceSectionButtonEvents::OnClickExitShareUI:
            button = exitshareUI.get();
            break;
        case ExperienceSectionButtonEvents::OnClickRecordButton:
            button = recordButton.get();
            break;
        case ExperienceSectionButtonEvents::OnClickBackButton:
            button = backButton.get();
            break;
        case ExperienceSectionButtonEvents::OnReplayButtonClicked:
            button = replayButton.get();
            break;
        default:
            Debug::LogWarning("Unhandled event:" + std::to_string(static_cast<int>(buttonEvent)));
            return;
    }
    if (!button) return;
    const bool primary = buttonEvent == ExperienceSectionButtonEvents::OnReplayButtonClicked;
    button->onClick.AddListener([primary, call = std::move(call)] {
        if (primary)
            SoundHooks::PlayPrimaryButtonSfx();
        else
            SoundHooks::PlaySecondaryButtonSfx();
        call();
    });
}

void ExperienceSectionUI::UnregisterButtonEvents() {
    for (Button* b : {closeSceneButton.get(), captureButton.get(), exitRecordUI.get(),
                      exitshareUI.get(), recordButton.get(), backButton.get(), replayButton.get()})
        if (b) b->onClick.RemoveAllListeners();
}

void ExperienceSectionUI::KillStrip() {
    if (CanvasGroup* strip = interactionUIContainer.get()) TweenRunner::KillTarget(strip);
}

// The coroutines are stopped first so that neither a held message nor a half-open share screen can
// change the UI after it has been reset.
void ExperienceSectionUI::Reset() {
    StopCoroutine(shareOpening_);
    StopCoroutine(hold_);
    holding_ = holdNext_ = false;
    waiting_.reset();
    sequence_.Kill();
    SetActive(recordUI, false);
    SetActive(shareUI, false);
    SetActive(experienceUI, true);
    SetActive(arrowContainer, true);
    // Must come before the alpha is zeroed below, or a fade still running would bring the strip
    // back.
    KillStrip();
    if (replayButton) replayButton->gameObject()->SetActive(false);
    if (CanvasGroup* strip = interactionUIContainer.get()) strip->alpha = 0;
}

// Works through alpha and interactable alone and does not deactivate the object, so a message hold
// keeps running while the UI is hidden.
void ExperienceSectionUI::ToggleUI(bool show) {
    if (CanvasGroup* group = UIContainer.get()) {
        group->alpha = show ? 1.f : 0.f;
        group->interactable = show;
    }
}

void ExperienceSectionUI::ToggleInteractionMessage(const std::string& message, bool isPrompt) {
    if (holding_) {
        // There is one slot, so a later message overwrites an earlier one: if A and then B arrive
        // during the hold, only B is shown afterwards.
        waiting_.emplace(message, isPrompt);
        return;
    }
    ShowMessage(message, isPrompt);
    // ShowMessage has just stamped the current frame, so this call takes the path that starts the
    // hold.
    if (holdNext_) HoldCompletionMessage();
}

// Compares frames to tell whether the completion message is already up. If it was shown in frame
// 100 and this is called in frame 100, the hold starts now. If the last message dates from frame
// 80, holdNext_ is set and the next message starts the hold.
void ExperienceSectionUI::HoldCompletionMessage() {
    if (holding_) return;
    if (shownFrame_ != Time::frameCount()) {
        holdNext_ = true;
        return;
    }
    holdNext_ = false;
    holding_ = true;
    hold_ = StartCoroutine(Hold());
}

Routine ExperienceSectionUI::Hold() {
    co_await Seconds(kStripCycle);
    holding_ = false;
    if (!waiting_) co_return;
    // Copied out before the slot is cleared. The message goes straight to ShowMessage and is not
    // held itself.
    auto [message, isPrompt] = *waiting_;
    waiting_.reset();
    ShowMessage(message, isPrompt);
}

void ExperienceSectionUI::ShowMessage(const std::string& message, bool isPrompt) {
    shownFrame_ = Time::frameCount();
    if (interactionPromptBG) interactionPromptBG->SetEnabled(isPrompt);
    if (interactionMessageBG) interactionMessageBG->SetEnabled(!isPrompt);
    if (Text* text = interactionUIText.get()) text->text = message;
    Debug::Log("[ExperienceSectionUI] " + std::string(isPrompt ? "hint: " : "message: ") + message);
    CanvasGroup* strip = interactionUIContainer.get();
    if (!strip) return;
    // Without this, a message shown 3 s after another would be faded out by the older one's tween
    // at 5 s, only 2 s after it appeared.
    KillStrip();
    FadeGroup(strip, 1, 1);
    // The delay is 6 - 1 = 5 s, so the strip is full from 1 s to 5 s and gone at 6 s, when Hold
    // ends.
    FadeGroup(strip, 0, 1).SetDelay(kStripCycle - 1);
}

void ExperienceSectionUI::ShowReplay() {
    if (replayButton) replayButton->gameObject()->SetActive(true);
}

void ExperienceSectionUI::DisableArrowContainer() {
    SetActive(arrowContainer, false);
}

void ExperienceSectionUI::OpenRecordSection() {
    SetActive(recordUI, true);
    SetActive(experienceUI, false);
    if (auto* flow = SceneFlowManager::Find()) flow->PauseAllHints();
}

void ExperienceSectionUI::BackToExperienceFromRecord() {
    SetActive(recordUI, false);
    SetActive(experienceUI, true);
    if (auto* flow = SceneFlowManager::Find()) flow->ResumeAllHints();
}

void ExperienceSectionUI::BackToExperienceFromShare() {
    SetActive(experienceUI, true);
    SetActive(shareUI, false);
    if (auto* flow = SceneFlowManager::Find()) flow->ResumeAllHints();
}

void ExperienceSectionUI::ShowShareUI() {
    // A second press restarts the opening instead of running two side by side. Hints stay paused
    // here, as the record screen left them, until one of the Back methods resumes them.
    StopCoroutine(shareOpening_);
    shareOpening_ = StartCoroutine(OpenShare());
}

// The flash is asked for at 0.3 s and takes 0.2 s, the screens are swapped behind it at 0.6 s, and
// its object is switched off at 1.6 s after the one second fade.
Routine ExperienceSectionUI::OpenShare() {
    sequence_.Kill();
    sequence_ = Sequence::Create();
    SetActive(whiteFlashGameObject, true);
    co_await Seconds(0.3);
    if (CanvasGroup* flash = whiteFlash.get()) sequence_.Append(FadeGroup(flash, 1, 0.2f));
    co_await Seconds(0.3);
    SetActive(recordUI, false);
    SetActive(shareUI, true);
    if (CanvasGroup* flash = whiteFlash.get()) sequence_.Append(FadeGroup(flash, 0, 1));
    co_await Seconds(1);
    SetActive(whiteFlashGameObject, false);
}

// If holding_ stayed true with Hold stopped, later messages would only fill the waiting slot and
// none would show until the next Reset.
void ExperienceSectionUI::OnDisable() {
    // Its routines stop with it, the hold's included.
    holding_ = holdNext_ = false;
    waiting_.reset();
    if (closeSceneButton) closeSceneButton->onClick.RemoveAllListeners();
}

void ExperienceSectionUI::OnDestroy() {
    KillStrip();
    sequence_.Kill();
}

}  // namespace Vexo::Kestrani
