#pragma once
// Which locales the app's edition offers, and applying a chosen locale to the service.
#include <string_view>
#include <vector>

#include "src/app/AppConfig.h"

class Locale;
class LocalizationService;

namespace Vexo::Localization {

class LocaleChoice {
public:
    // Language codes the edition offers, in their offered order.
    static std::vector<std::string_view> OfferedLanguageCodes(Data::AppVersion version);
    // The service's locales for those languages, skipping ones it does not have.
    static std::vector<const Locale*> OfferedLocales(const LocalizationService& service,
                                                     Data::AppVersion version);

    // Selects `locale` in the app's service when `edition` offers it, English otherwise (none
    // when there is no English either), then lets the notch handling follow. Returns the
    // selected locale.
    static const Locale* Apply(const Locale* locale, Data::AppVersion edition);
};

}  // namespace Vexo::Localization
