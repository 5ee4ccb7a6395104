#pragma once
// How numbers and switches read in log and debug-panel texts: 1, 0.5, 45, True, False.
#include <string>

namespace Vexo::Data::detail {

// The shortest plain decimal that reads back as the same float; never an exponent.
std::string NumberText(float value);
std::string NumberText(int value);
std::string BoolText(bool value);

}  // namespace Vexo::Data::detail
