#pragma once
// Lets the locale picker drive the UI dropdown on the same object.
#include "platform/engine/Behaviour.h"
#include "platform/ui/Dropdown.h"
#include "src/localization/DropdownControl.h"

namespace Vexo::Localization {

class UiDropdownControl : public Behaviour, public DropdownControl {
public:
    void Awake() override;

    void ClearOptions() override;
    void AddOptions(const std::vector<std::string>& texts) override;
    std::vector<std::string> OptionTexts() const override;
    int value() const override;
    void SetValue(int index) override;

private:
    void Forward(int index) { onValueChanged.Invoke(index); }
    Ref<Dropdown> dropdown_;
    Connection valueChanged_;
};

}  // namespace Vexo::Localization
