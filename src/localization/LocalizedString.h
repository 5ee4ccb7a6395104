#pragma once
// Text lookup for app code. The callback runs later on the main thread, inside a frame's
// platform-events phase, once the tables are loaded.
#include <functional>
#include <string>

#include "platform/l10n/MessageArgument.h"

namespace Vexo::Localization {

class LocalizedString {
public:
    // The text of `key` in the selected locale, with placeholders filled from `arguments`
    // ("{secrets}" names a property of a record argument, "{0}" the first argument). A key
    // the tables lack comes back as the key itself.
    static void ForKey(const std::string& key, std::function<void(const std::string&)> result,
                       MessageArguments arguments = {});
};

}  // namespace Vexo::Localization
