/*
 * Sets the default strings folder, "strings" inside the installed content directory, during static
 * initialization.
 */
#include "src/localization/ContentPaths.h"

#include "platform/engine/InstallPaths.h"

namespace Vexo::Localization {

std::string ContentPaths::stringsFolder = (InstallPaths::ContentDir() / "strings").string();

}  // namespace Vexo::Localization
