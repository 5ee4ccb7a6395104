/*
 * Shows one instruction card at a time and decides which buttons go with it. SetState clears the
 * buttons, picks the card for the new state and starts it once the previous card has reported that
 * it is hidden. When the card has played, its callback sets the completion flag that the section
 * controller polls. The confirm button depends on two things that arrive separately, the current
 * state and the puck's visibility, so both are remembered. Click listeners are stored per button
 * for later removal.
 */
#include "src/placement/PlacementSectionUI.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "src/app/SoundHooks.h"

namespace Vexo::Kestrani {

namespace {
void ShowButton(const Ref<Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}
}  // namespace

// Makes the view visible again with no card and no optional button. Registered click listeners and
// the last known puck visibility are left as they are.
void PlacementSectionUI::Reset() {
    if (CanvasGroup* c = container.get()) {
        c->alpha = 1;
        c->interactable = true;
    }
    if (CanvasGroup* c = instructionsContainer.get()) c->alpha = 0;
    for (auto* card : {pointPhoneInstruction.get(), movePhoneInstruction.get(),
                       keepMovingInstruction.get(), placeHologramInstruction.get(),
                       findLargerSpaceInstruction.get(), placeAgainInstruction.get()})
        if (card) card->Reset();
    currentInstruction = nullptr;
    ResetInstructions(true);
}

void PlacementSectionUI::ResetInstructions(bool resetButtons) {
    if (!resetButtons) return;
    ShowButton(placeAgainButton, false);
    // The offer is withdrawn together with the button; otherwise the next SetPuckInView change
    // could bring the button back.
    confirmOffered_ = false;
    ShowButton(confirmPlacementButton, false);
    ShowButton(scanAgainButton, false);
}

void PlacementSectionUI::SetState(ScanningInstructionsState state) {
    Debug::Log("[PlacementSectionUI] " +
               std::string(kScanningInstructionsStateNames[static_cast<size_t>(state)]));
    ResetInstructions(true);
    // Reset and HidePrompts leave this group transparent, so a new state has to make it visible
    // before its card can be seen.
    if (CanvasGroup* c = instructionsContainer.get(); c && c->alpha == 0) c->alpha = 1;
    Ref<PlacementInstruction> next;
    bool hideWhenPlayed = true;
    switch (state) {
        case ScanningInstructionsState::POINT_CAMERA:
            next = pointPhoneInstruction;
            break;
        case ScanningInstructionsState::MOVE_PHONE:
            next = movePhoneInstruction;
            break;
        case ScanningInstructionsState::KEEP_MOVING:
            // This card stays up after playing, until another state or a hide call takes it away.
            next = keepMovingInstruction;
            hideWhenPlayed = false;
            break;
        case ScanningInstructionsState::PLACE_HOLOGRAM:
            next = placeHologramInstruction;
            confirmOffered_ = true;
            // Uses the remembered visibility, because SetPuckInView acts only on a change and
            // would not show the button for a puck already in view.
            ShowButton(confirmPlacementButton, puckInView_);
            break;
        case ScanningInstructionsState::SCAN_AGAIN:
            next = findLargerSpaceInstruction;
            hideWhenPlayed = false;
            ShowButton(scanAgainButton, true);
            break;
        case ScanningInstructionsState::PLACE_AGAIN:
            break;
    }
    _isInstructionComplete = false;
    Ref<PlacementSectionUI> self(this);
    // May run after SetState has returned, as the callback of the old card's Hide, so it captures
    // the chosen card and the flag by value. With no old card it runs at once.
    auto show = [self, next, hideWhenPlayed] {
        if (!next) return;
        next->Show([self, hideWhenPlayed] {
            if (!self) return;
            self->_isInstructionComplete = true;
            if (hideWhenPlayed) self->HideCurrentInstruction();
        });
    };
    if (PlacementInstruction* current = currentInstruction.get())
        current->Hide(show);
    else
        show();
    currentInstruction = next;
}

// Called every frame, so an unchanged value returns early. A change is stored even while
// confirming is not offered, ready for the next SetState.
void PlacementSectionUI::SetPuckInView(bool inView) {
    if (inView == puckInView_) return;
    puckInView_ = inView;
    if (confirmOffered_) ShowButton(confirmPlacementButton, inView);
}

void PlacementSectionUI::HideCurrentInstruction() {
    if (PlacementInstruction* current = currentInstruction.get()) current->Hide(nullptr);
    currentInstruction = nullptr;
}

// With hardReset false the buttons stay as they are. Unlike HideCurrentInstruction, this keeps
// currentInstruction, so the next SetState still goes through that card's Hide first.
void PlacementSectionUI::HidePrompts(bool hardReset) {
    ResetInstructions(hardReset);
    if (PlacementInstruction* current = currentInstruction.get()) current->Hide(nullptr);
    if (CanvasGroup* c = instructionsContainer.get()) c->alpha = 0;
}

void PlacementSectionUI::ToggleAllUI(bool show) {
    if (CanvasGroup* c = container.get()) {
        c->alpha = show ? 1.f : 0.f;
        // Input is switched off with the visibility, so that transparent buttons do not react to
        // taps.
        c->interactable = show;
    }
}

void PlacementSectionUI::RegisterButtonEvent(PlacementButtonEvents buttonEvent,
                                             std::function<void()> listener) {
    Button* button = nullptr;
    std::function<void()> handler;
    switch (buttonEvent) {
        case PlacementButtonEvents::OnSettingButtonClick:
            return;
        case PlacementButtonEvents::OnExitButtonClick: {
            button = exitButton.get();
            // Taps within 0.1 s of each other leave once.
            handler = [this, listener] {
                SoundHooks::PlaySecondaryButtonSfx();
                // Each tap drops the pending call and starts the delay again: taps at 0 s and 0.06
                // s leave once, at 0.16 s.
                exitCall.Kill();
                exitCall = Tween::DelayedCall(0.1f, listener, true);
            };
            break;
        }
        case PlacementButtonEvents::OnConfirmPlacementClick:
            button = confirmPlacementButton.get();
            break;
        case PlacementButtonEvents::OnPlaceAgain:
            button = placeAgainButton.get();
            break;
        case PlacementButtonEvents::OnScanAgain:
            button = scanAgainButton.get();
            break;
        default:
            Debug::LogWarning("Unhandled event:" + std::to_string(static_cast<int>(buttonEvent)));
            return;
    }
    // Cases that chose only a button get this common handler; the exit case has already built its
    // own.
    if (!handler)
        handler = [listener] {
            SoundHooks::PlayPrimaryButtonSfx();
            listener();
        };
    if (!button) return;
    // Keeps one handle per button, and a second registration overwrites it. Call
    // UnregisterAllEvents before registering again.
    buttonActions[button] = button->onClick.AddListener(std::move(handler));
}

void PlacementSectionUI::UnregisterAllEvents() {
    // A button used by a new event must be added to this list too, or its listener would stay
    // attached after the map is cleared.
    for (Button* b : {exitButton.get(), placeAgainButton.get(), confirmPlacementButton.get(),
                      scanAgainButton.get()}) {
        auto it = b ? buttonActions.find(b) : buttonActions.end();
        if (it != buttonActions.end()) b->onClick.RemoveListener(it->second);
    }
    buttonActions.clear();
}

}  // namespace Vexo::Kestrani
