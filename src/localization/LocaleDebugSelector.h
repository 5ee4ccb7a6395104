#pragma once
// Testers' locale picker: lists every available locale in a dropdown, shows the stored one,
// and applies and stores a picked one at once.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Seam.h"
#include "src/localization/DropdownControl.h"

class Locale;

class LocaleDebugSelector : public Behaviour {
public:
    // The dropdown on this object (a component implementing DropdownControl), taken on the
    // first frame.
    Ref<Component> dropdown;

    // The stored language lives in storage, which builds on this library, so src/main attaches
    // these (StoredLanguage::Get and ::Choose).
    static inline Seam<const Locale*()> storedLanguage{"LocaleDebugSelector::storedLanguage"};
    static inline Seam<void(const Locale*)> chooseLanguage{"LocaleDebugSelector::chooseLanguage"};

    void Start() override;
    void OnEnable() override;

private:
    Vexo::Localization::DropdownControl* Dropdown() const;
    Routine FillOptions();
    void OnValueChanged(int index);

    Coroutine optionsRoutine_;
    Connection valueChanged_;
};
