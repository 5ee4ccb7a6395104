/*
 * OpenSettings only logs a line in the editor; ClearBadge has an empty body.
 */
#include "src/app/Native.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"

namespace Bellwick {

void Native::OpenSettings() {
    if (Application::isEditor()) Debug::Log("OpenSettings() not supported in Editor.");
}

void Native::ClearBadge() {}

}  // namespace Bellwick
