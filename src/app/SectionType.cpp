/*
 * Builds printable section names, falling back to digits: value 9 gives "9".
 */
#include "src/app/SectionType.h"

namespace Vexo {

std::string ToString(SectionType type) {
    std::string_view name = SectionTypeName(type);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<int>(type));
}

}  // namespace Vexo
