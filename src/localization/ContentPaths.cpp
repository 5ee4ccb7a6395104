#include "src/localization/ContentPaths.h"

namespace Vexo::Localization {

std::string ContentPaths::stringsFolder = KESTRANI_CONTENT_DIR "/strings";

}  // namespace Vexo::Localization
