/*
 * Keeps a label in step with the selected locale by listening for locale changes while enabled and
 * fetching its text anew each time. Answers arrive later, so each is checked before it is shown.
 */
#include "src/localization/LocalizedText.h"

#include "platform/ui/Text.h"
#include "src/localization/LocalizationServiceHolder.h"
#include "src/localization/LocalizedString.h"

namespace Vexo::Localization {

void LocalizedText::OnEnable() {
    localeHandler_ = LocalizationServiceHolder::Service().SelectedLocaleChanged.Add(
        [this](const Locale*) { Fetch(); });
    Fetch();
}

void LocalizedText::OnDisable() {
    // Asks only for a live service, so disabling during shutdown does not create a new one.
    if (LocalizationService* service = LocalizationServiceHolder::ServiceIfAny())
        service->SelectedLocaleChanged.Remove(localeHandler_);
    localeHandler_ = 0;
}

void LocalizedText::Fetch() {
    if (key.empty()) return;
    const int fetch = ++fetches_;
    LocalizedString::ForKey(key, [self = Ref<LocalizedText>(this), fetch](const std::string& text) {
        // The label may be gone or may have asked again: if fetch 1 is still pending when a locale
        // change starts fetch 2, answer 1 finds fetches_ at 2 and is dropped.
        if (!self || fetch != self->fetches_) return;
        if (Text* label = self->GetComponent<Text>()) label->text = text;
    });
}

}  // namespace Vexo::Localization
