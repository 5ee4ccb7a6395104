#pragma once
// Testers' locale picker: lists every available locale in a dropdown, shows the stored one,
// and applies and stores a picked one at once.
#include "platform/engine/Behaviour.h"
#include "src/localization/DropdownControl.h"

class LocaleDebugSelector : public Behaviour {
public:
    // The dropdown on this object (a component implementing DropdownControl), taken on the
    // first frame.
    Ref<Component> dropdown;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Vexo::Localization::DropdownControl* Dropdown() const;
    Routine FillOptions();
    void OnValueChanged(int index);

    Coroutine optionsRoutine_;
};
