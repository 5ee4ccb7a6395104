/*
 * Fills a dropdown with the service's locale names and turns a picked entry back into a locale.
 * Filling runs as a coroutine, restarted on each enable, that waits until the service has its
 * tables. The stored language is read and written through two hooks, so this code needs no
 * knowledge of storage.
 */
#include "src/localization/LocaleDebugSelector.h"

#include "platform/engine/Debug.h"
#include "src/localization/LocalizationServiceHolder.h"

using Vexo::Localization::DropdownControl;
using Vexo::Localization::LocalizationServiceHolder;

// The reference is kept as a Component and cast across to the control's interface on each use;
// with nothing there, the result is null.
DropdownControl* LocaleDebugSelector::Dropdown() const {
    return dynamic_cast<DropdownControl*>(dropdown.get());
}

void LocaleDebugSelector::Start() {
    dropdown = dynamic_cast<Component*>(GetComponent<DropdownControl>());
    if (DropdownControl* d = Dropdown())
        valueChanged_ = d->onValueChanged.Connect({this, &LocaleDebugSelector::OnValueChanged});
}

void LocaleDebugSelector::OnEnable() {
    // Drops a fill still waiting from an earlier enable, so only one is pending.
    if (optionsRoutine_) StopCoroutine(optionsRoutine_);
    optionsRoutine_ = StartCoroutine(FillOptions());
}

Routine LocaleDebugSelector::FillOptions() {
    // Asking whether the service is ready also creates it when there is none, so this wait cannot
    // hang for want of a holder.
    co_await Until(&LocalizationServiceHolder::ServiceReady);
    DropdownControl* d = Dropdown();
    if (!d) co_return;
    d->ClearOptions();
    std::vector<std::string> names;
    for (const Locale* locale : LocalizationServiceHolder::Service().AvailableLocales())
        names.push_back(locale->LocaleName());
    d->AddOptions(names);
    const Locale* stored = storedLanguage ? storedLanguage() : nullptr;
    if (!stored) co_return;
    // Positions in `names` match the dropdown's entries, because the options were cleared before
    // these were added.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == stored->LocaleName()) {
            // If this changes the value, the control raises its event, and OnValueChanged then
            // chooses the stored locale again.
            d->SetValue(static_cast<int>(i));
            break;
        }
    }
}

void LocaleDebugSelector::OnValueChanged(int index) {
    DropdownControl* d = Dropdown();
    if (!d) return;
    const std::vector<std::string> texts = d->OptionTexts();
    if (index < 0 || static_cast<size_t>(index) >= texts.size()) return;
    for (const Locale* locale : LocalizationServiceHolder::Service().AvailableLocales()) {
        // Finds the locale by the entry's text rather than by its index, so the choice follows
        // what the dropdown shows.
        if (locale->LocaleName() == texts[static_cast<size_t>(index)]) {
            if (chooseLanguage)
                chooseLanguage(locale);
            else
                Debug::LogError(
                    "[LocaleDebugSelector] No language store is attached; the choice is dropped.");
            return;
        }
    }
}
