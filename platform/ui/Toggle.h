#pragma once
// An on/off control. A click flips it; its graphic (the check mark) shows only while on. In a
// group at most one toggle is on: turning one on turns the others off (each reporting its
// change), and unless the group allows switching off, clicking the one that is on keeps it on.
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    using ToggleEvent = UiEvent<bool>;
    ToggleEvent onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);  // reports a change through onValueChanged
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void RefreshVisuals() override;

    template <class V>
    void Fields(V& v) {
        SelectableFields(v);
        v("isOn", isOn_);
        v("graphic", graphic);
        v("group", group_);
        v("onValueChanged", onValueChanged);
    }

private:
    void Set(bool on, bool notify);

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

class ToggleGroup final : public Behaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

    // Toggle side.
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);

    template <class V>
    void Fields(V& v) {
        v("allowSwitchOff", allowSwitchOff);
    }

private:
    std::vector<Ref<Toggle>> toggles_;
};
