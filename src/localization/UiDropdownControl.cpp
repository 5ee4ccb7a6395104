/*
 * Adapts the UI dropdown on the same object to the interface the locale picker uses. Calls pass
 * straight through to it, and its change event is raised again as the interface's own. Awake has
 * to find the dropdown first; without one, commands do nothing and queries give an empty list or
 * 0.
 */
#include "src/localization/UiDropdownControl.h"

#include "platform/engine/GameObject.h"

namespace Vexo::Localization {

void UiDropdownControl::Awake() {
    dropdown_ = GetComponent<Dropdown>();
    // A SetValue from the picker also comes back this way when the UI dropdown reports a change.
    if (dropdown_)
        valueChanged_ = dropdown_->onValueChanged.Connect({this, &UiDropdownControl::Forward});
}

void UiDropdownControl::ClearOptions() {
    if (dropdown_) dropdown_->ClearOptions();
}

void UiDropdownControl::AddOptions(const std::vector<std::string>& texts) {
    if (dropdown_) dropdown_->AddOptions(texts);
}

std::vector<std::string> UiDropdownControl::OptionTexts() const {
    std::vector<std::string> texts;
    if (dropdown_)
        for (const auto& o : dropdown_->options) texts.push_back(o.text);
    return texts;
}

int UiDropdownControl::value() const {
    return dropdown_ ? dropdown_->value() : 0;
}

void UiDropdownControl::SetValue(int index) {
    if (dropdown_) dropdown_->SetValue(index);
}

}  // namespace Vexo::Localization
