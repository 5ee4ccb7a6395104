#pragma once
// The in-scene interface: the message strip (hints and story messages), the replay button,
// the close button, and the capture and share screens with the white flash between them.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Behaviour.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vexo::Kestrani {

// The numeric value is what the warning for an unhandled event prints.
enum class ExperienceSectionButtonEvents {
    OnClickCloseSceneButton = 0,
    OnClickCaptureButton = 1,
    OnClickExitRecordUI = 2,
    OnClickExitShareUI = 3,
    OnClickRecordButton = 4,
    OnClickBackButton = 5,
    OnReplayButtonClicked = 6,
};

class ExperienceSectionUI : public Behaviour {
public:
    Ref<Button> closeSceneButton;
    Ref<GameObject> recordUI, shareUI, experienceUI;
    Ref<Button> captureButton, exitRecordUI, exitshareUI, recordButton, backButton, replayButton;
    // The flash needs two references: this group carries the alpha, and whiteFlashGameObject is
    // switched on only while the flash runs.
    Ref<CanvasGroup> whiteFlash;
    Ref<GameObject> whiteFlashGameObject;
    // Fades the message strip alone, whereas UIContainer below shows or hides the whole interface.
    Ref<CanvasGroup> interactionUIContainer;
    Ref<Text> interactionUIText;
    // Each message enables one of these and disables the other, depending on isPrompt.
    Ref<Image> interactionPromptBG, interactionMessageBG;
    Ref<GameObject> arrowContainer;
    Ref<CanvasGroup> UIContainer;

    void RegisterButtonEvent(ExperienceSectionButtonEvents buttonEvent, std::function<void()> call);
    void UnregisterButtonEvents();
    void Reset();
    void ToggleUI(bool show);
    void ToggleInteractionMessage(const std::string& message, bool isPrompt);
    // The story's completion keeps the strip for its whole cycle: the message shown in this
    // frame, or else the next one, is held; what arrives meanwhile waits, and the latest of it
    // follows once the held message has faded out.
    void HoldCompletionMessage();
    void ShowReplay();
    void DisableArrowContainer();
    void OpenRecordSection();
    void ShowShareUI();
    void BackToExperienceFromRecord();
    void BackToExperienceFromShare();

    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("closeSceneButton", closeSceneButton);
        v("recordUI", recordUI);
        v("shareUI", shareUI);
        v("experienceUI", experienceUI);
        v("captureButton", captureButton);
        v("exitRecordUI", exitRecordUI);
        v("exitshareUI", exitshareUI);
        v("recordButton", recordButton);
        v("backButton", backButton);
        v("replayButton", replayButton);
        v("whiteFlash", whiteFlash);
        v("whiteFlashGameObject", whiteFlashGameObject);
        v("interactionUIContainer", interactionUIContainer);
        v("interactionUIText", interactionUIText);
        v("interactionPromptBG", interactionPromptBG);
        v("interactionMessageBG", interactionMessageBG);
        v("arrowContainer", arrowContainer);
        v("UIContainer", UIContainer);
    }

private:
    Routine OpenShare();
    Routine Hold();
    void ShowMessage(const std::string& message, bool isPrompt);
    void KillStrip();
    Coroutine shareOpening_;
    Coroutine hold_;
    bool holding_ = false;
    bool holdNext_ = false;
    int shownFrame_ = -1;
    std::optional<std::pair<std::string, bool>> waiting_;
    Sequence sequence_;
};

}  // namespace Vexo::Kestrani
