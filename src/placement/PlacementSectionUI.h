/*
 * Declares a view that is driven from outside: its owner sets a state, polls
 * IsInstructionComplete, and reports whether the puck can be seen. The view derives the card and
 * the buttons from that and passes clicks to the registered listeners. Those are added to the
 * buttons, so they must be unregistered before a new round of registration.
 */
#pragma once
// The placement view: the instruction cards of the scan coaching, one at a time, and the
// confirm, place-again, scan-again and exit buttons.
#include <array>
#include <functional>
#include <map>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "src/placement/PlacementInstruction.h"

namespace Vexo::Kestrani {

// The values index the name table below, so they must run from 0 without gaps and in the same
// order as the names.
enum class ScanningInstructionsState : int32_t {
    POINT_CAMERA = 0,
    MOVE_PHONE = 1,
    KEEP_MOVING = 2,
    PLACE_HOLOGRAM = 3,
    PLACE_AGAIN = 4,
    SCAN_AGAIN = 5,
};
inline constexpr std::array<std::string_view, 6> kScanningInstructionsStateNames{
    "POINT_CAMERA", "MOVE_PHONE", "KEEP_MOVING", "PLACE_HOLOGRAM", "PLACE_AGAIN", "SCAN_AGAIN"};
// Checks the count, not the order. A state added at the end must also replace SCAN_AGAIN here:
// with a value 6 and the old check, 6 names would still equal 5 + 1, and SetState would read past
// the table.
static_assert(kScanningInstructionsStateNames.size() ==
              static_cast<size_t>(ScanningInstructionsState::SCAN_AGAIN) + 1);

enum class PlacementButtonEvents : int32_t {
    OnSettingButtonClick = 0,
    OnExitButtonClick = 1,
    OnConfirmPlacementClick = 2,
    OnPlaceAgain = 3,
    OnScanAgain = 4,
};
inline constexpr std::array<std::string_view, 5> kPlacementButtonEventNames{
    "OnSettingButtonClick", "OnExitButtonClick", "OnConfirmPlacementClick", "OnPlaceAgain",
    "OnScanAgain"};
// The same rule holds here: a new last event needs a name and must take the place of OnScanAgain
// in this check.
static_assert(kPlacementButtonEventNames.size() ==
              static_cast<size_t>(PlacementButtonEvents::OnScanAgain) + 1);

class PlacementSectionUI : public Behaviour {
public:
    Event<> Exit, PlacementConfirmed, ScanAgain;
    // The first group covers the whole view and is switched by ToggleAllUI; the second is faded
    // out alone when only the prompts should go.
    Ref<CanvasGroup> container, instructionsContainer;
    Ref<PlacementInstruction> pointPhoneInstruction, movePhoneInstruction, keepMovingInstruction,
        placeHologramInstruction, findLargerSpaceInstruction, placeAgainInstruction;
    Ref<Button> scanAgainButton, placeAgainButton, confirmPlacementButton, exitButton;
    Ref<PlacementInstruction> currentInstruction;

    // False from each SetState until the card it chose has played to its end.
    bool IsInstructionComplete() const { return _isInstructionComplete; }
    void SetState(ScanningInstructionsState state);
    void HideCurrentInstruction();
    void HidePrompts(bool hardReset);
    void ResetInstructions(bool resetButtons);
    void RegisterButtonEvent(PlacementButtonEvents buttonEvent, std::function<void()> listener);
    void UnregisterAllEvents();
    void Reset();
    void ToggleAllUI(bool show);
    // The confirm button is offered only while the puck can be seen: where it is off screen,
    // the button would place a scene the user cannot see.
    void SetPuckInView(bool inView);

    void Start() override { Reset(); }
    // Also withdraws the confirm offer, so a view that is enabled again shows no optional button
    // until the next SetState.
    void OnDisable() override { ResetInstructions(true); }
    // The delayed exit would otherwise still call its listener after the view is gone.
    void OnDestroy() override { exitCall.Kill(); }

    template <class V>
    void Fields(V& v) {
        v("container", container);
        v("instructionsContainer", instructionsContainer);
        v("pointPhoneInstruction", pointPhoneInstruction);
        v("movePhoneInstruction", movePhoneInstruction);
        v("keepMovingInstruction", keepMovingInstruction);
        v("placeHologramInstruction", placeHologramInstruction);
        v("findLargerSpaceInstruction", findLargerSpaceInstruction);
        v("placeAgainInstruction", placeAgainInstruction);
        v("scanAgainButton", scanAgainButton);
        v("placeAgainButton", placeAgainButton);
        v("confirmPlacementButton", confirmPlacementButton);
        v("exitButton", exitButton);
    }

private:
    std::map<Button*, UiEvent<>::Listener> buttonActions;
    bool _isInstructionComplete = false;
    // The confirm button needs both this and puckInView_; either one changing to false hides it.
    bool confirmOffered_ = false;
    bool puckInView_ = false;
    Tween exitCall;
};

}  // namespace Vexo::Kestrani
