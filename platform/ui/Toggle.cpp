/*
 * Switches toggles and keeps a group to one lit member. Clicks, code and the group itself all
 * change a toggle through Set, which stores the flag, has the group turn the others off, refreshes
 * the mark and reports last. Group and toggle therefore call each other; the early return on an
 * unchanged value and the suspended allowSwitchOff rule keep that from looping or being refused.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* g = group_.get();
    const bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // The group keeps its last toggle on unless it may be empty.
    if (grouped && !on && !g->allowSwitchOff) {
        bool othersOn = false;
        // ActiveToggles holds only toggles that are on, this one among them, so some other entry
        // must exist before this one may go off.
        for (Toggle* t : g->ActiveToggles()) othersOn = othersOn || t != this;
        if (!othersOn) return;
    }
    // Stored before the group is told, so listeners of the toggles going off already see this one
    // on. Their reports come before this toggle's own.
    isOn_ = on;
    if (grouped && on) g->NotifyToggleOn(this, notify);
    RefreshVisuals();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
    // Leaves the old group while group_ still points to it. A disabled toggle skips both steps and
    // registers in OnEnable.
    if (group_ && isActiveAndEnabled()) group_->UnregisterToggle(this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (group_) group_->RegisterToggle(this);
}

void Toggle::OnDisable() {
    if (group_) group_->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::RefreshVisuals() {
    Selectable::RefreshVisuals();
    if (graphic) graphic->crossFadeAlpha = isOn_ ? 1.0f : 0.0f;
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (auto& t : toggles_)
        if (t && t->isOn()) on.push_back(t.get());
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allow = allowSwitchOff;
    // Lifted for the loop, since Set would otherwise refuse to turn the last toggle off.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles())
        sendCallback ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = allow;
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(t)) == toggles_.end())
        toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    const bool allow = allowSwitchOff;
    allowSwitchOff = true;  // the one turning on stays on
    for (Toggle* t : ActiveToggles()) {
        if (t == on) continue;
        sendCallback ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = allow;
}
