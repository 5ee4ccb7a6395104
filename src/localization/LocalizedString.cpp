/*
 * Passes a text request on to the app's localization service, moving the callback and arguments
 * along. Requesting a text creates the service if there is none.
 */
#include "src/localization/LocalizedString.h"

#include "src/localization/LocalizationServiceHolder.h"

namespace Vexo::Localization {

void LocalizedString::ForKey(const std::string& key, std::function<void(const std::string&)> result,
                             MessageArguments arguments) {
    LocalizationServiceHolder::Service().GetLocalizedStringAsync(key, std::move(result),
                                                                 std::move(arguments));
}

}  // namespace Vexo::Localization
