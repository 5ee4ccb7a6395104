#pragma once
#include <string>

namespace Vexo::Localization {

// Where the string tables are read from (one <code>.json per locale). The host may point it
// elsewhere before the localization service is first used.
struct ContentPaths {
    static std::string stringsFolder;
};

}  // namespace Vexo::Localization
