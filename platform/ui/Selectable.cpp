/*
 * Keeps a control's pointer flags and turns them into a tint on its graphic. Event handlers and
 * SetInteractable change the flags, then RefreshVisuals works out the state afresh and writes the
 * colour. Being virtual, it also runs a subclass's own drawing update. Enabling and disabling add
 * and remove the control from the shared UI world.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/detail/UiWorld.h"

void Selectable::OnEnable() {
    detail::World().AddSelectable(this);
    RefreshVisuals();
}

void Selectable::OnDisable() {
    detail::World().RemoveSelectable(this);
    // Clears the flags so that a control disabled mid-press does not come back pressed.
    pointerInside_ = pointerDown_ = false;
    if (Graphic* g = tinted(); g && transition == Transition::ColorTint)
        g->crossFadeColor = glm::vec4(1);
}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    RefreshVisuals();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(transform());
}

SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Disabled outranks the pointer flags, which are still tracked meanwhile. A press held outside
    // the control shows Normal, and Pressed again once the pointer returns.
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshVisuals() {
    Graphic* g = tinted();
    if (!g || transition != Transition::ColorTint) return;
    glm::vec4 tint = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    // The multiplier scales alpha as well as the colour channels.
    g->crossFadeColor = tint * colors.colorMultiplier;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    pointerDown_ = true;
    RefreshVisuals();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    pointerDown_ = false;
    RefreshVisuals();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshVisuals();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshVisuals();
}

Graphic* Selectable::tinted() const {
    return targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
}
