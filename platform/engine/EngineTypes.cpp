#include "platform/engine/TypeRegistry.h"

void RegisterEngineTypes() {
    // Transform lives in every object's own entry; nothing else in the core is data-driven yet.
}
