#pragma once
#include <string>

namespace Vexo::Storage {

// A random (version 4) GUID: 32 lower-case hex digits grouped 8-4-4-4-12. Drawn from the OS
// entropy source rather than the seedable game random, so installations never share an id.
std::string NewGuid();

}  // namespace Vexo::Storage
