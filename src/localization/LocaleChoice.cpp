/*
 * Maps the app's edition to language codes, the codes to the service's locales, and limits a
 * chosen locale to that set. Apply is the step that changes the selection; the other two only
 * compute lists.
 */
#include "src/localization/LocaleChoice.h"

#include <algorithm>

#include "platform/l10n/LocalizationService.h"
#include "src/localization/LocalizationServiceHolder.h"
#include "src/localization/NotchDetection.h"

namespace Vexo::Localization {

std::vector<std::string_view> LocaleChoice::OfferedLanguageCodes(Data::AppVersion version) {
    switch (version) {
        case Data::AppVersion::FOUR:
            return {"en", "fr"};
        case Data::AppVersion::FIVE:
            return {"en", "es", "fr"};
        case Data::AppVersion::SIX:
            return {"en", "es", "fr", "ko", "ja"};
        // An edition without its own case offers English alone.
        default:
            return {"en"};
    }
}

std::vector<const Locale*> LocaleChoice::OfferedLocales(const LocalizationService& service,
                                                        Data::AppVersion version) {
    std::vector<const Locale*> offered;
    for (std::string_view code : OfferedLanguageCodes(version))
        if (const Locale* locale = service.GetLocale(code)) offered.push_back(locale);
    return offered;
}

const Locale* LocaleChoice::Apply(const Locale* locale, Data::AppVersion edition) {
    LocalizationService& service = LocalizationServiceHolder::Service();
    const auto offered = OfferedLocales(service, edition);
    // Compares pointers, not codes, so the locale has to be one of the service's own objects; a
    // null or a foreign one ends as English.
    if (!locale || std::find(offered.begin(), offered.end(), locale) == offered.end())
        locale = service.GetLocale("en");
    service.SetSelectedLocale(locale);
    // Has to follow the selection, because the notch handling looks at whether English is
    // selected.
    NotchDetection::UpdateNotchDetection();
    return locale;
}

}  // namespace Vexo::Localization
