/*
 * Turns a left click into onClick while the button is interactable.
 */
#include "platform/ui/Button.h"

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}
