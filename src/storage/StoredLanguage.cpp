/*
 * Carries the language choice between the record and the localization service. Both the start
 * routine and Choose set the language on the record first and then save, so the file receives the
 * new choice.
 */
#include "src/storage/StoredLanguage.h"

#include "platform/engine/Device.h"
#include "platform/l10n/LocalizationService.h"
#include "src/localization/LocalizationServiceHolder.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Storage {

Routine StoredLanguage::ApplyAtStart() {
    using Localization::LocalizationServiceHolder;
    co_await Until(&LocalizationServiceHolder::ServiceReady);
    co_await FixedStep();
    // Read after the waits, so a choice made meanwhile is honoured. The phone's language is
    // consulted just when the record yields no locale.
    const Locale* locale = LocalStorageManager::Instance()->ExperienceData().Language();
    if (!locale)
        locale = LocalizationServiceHolder::Service().LocaleForSystemLanguage(
            Application::systemLanguage());
    LocalStorageManager::Instance()->ExperienceData().SetLanguage(locale);
    LocalStorageManager::Instance()->Save();
}

const Locale* StoredLanguage::Get() {
    return LocalStorageManager::Instance()->ExperienceData().Language();
}

void StoredLanguage::Choose(const Locale* locale) {
    LocalStorageManager* storage = LocalStorageManager::Instance();
    storage->ExperienceData().SetLanguage(locale);
    storage->Save();
}

}  // namespace Vexo::Storage
