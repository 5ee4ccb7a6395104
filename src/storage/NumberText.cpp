#include "src/storage/NumberText.h"

#include <charconv>

namespace Vexo::Data::detail {

std::string NumberText(float value) {
    // Fixed notation of the largest float is 39 digits; the sign and a fraction fit too.
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buffer, end);
}

std::string NumberText(int value) {
    return std::to_string(value);
}

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace Vexo::Data::detail
