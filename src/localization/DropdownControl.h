#pragma once
// The part of a dropdown control that the locale picker drives. A dropdown component on the
// picker's object implements it.
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace Vexo::Localization {

class DropdownControl {
public:
    virtual ~DropdownControl() = default;

    virtual void ClearOptions() = 0;
    virtual void AddOptions(const std::vector<std::string>& texts) = 0;
    virtual std::vector<std::string> OptionTexts() const = 0;
    virtual int value() const = 0;
    // Raises onValueChanged when the value actually changes.
    virtual void SetValue(int index) = 0;

    Event<int> onValueChanged;
};

}  // namespace Vexo::Localization
