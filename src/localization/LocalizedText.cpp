/*
 * Each fetch, from enabling or from a locale change, takes a new number, and a late answer writes
 * to the label only if its number is still the latest.
 */
#include "src/localization/LocalizedText.h"

#include "platform/ui/Text.h"
#include "src/localization/LocalizationServiceHolder.h"
#include "src/localization/LocalizedString.h"

namespace Vexo::Localization {

void LocalizedText::OnEnable() {
    localeChanged_ = LocalizationServiceHolder::Service().SelectedLocaleChanged.Connect(
        [this](const Locale*) { Fetch(); });
    Fetch();
}

void LocalizedText::OnDisable() {
    localeChanged_.Disconnect();
}

void LocalizedText::Fetch() {
    // With no key the label keeps the text it has.
    if (key.empty()) return;
    const int fetch = ++fetches_;
    LocalizedString::ForKey(key, [self = Ref<LocalizedText>(this), fetch](const std::string& text) {
        if (!self || fetch != self->fetches_) return;
        if (Text* label = self->GetComponent<Text>()) label->text = text;
    });
}

}  // namespace Vexo::Localization
