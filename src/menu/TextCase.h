#pragma once
#include <string>

namespace Vexo::Kestrani {
// Upper case by Unicode rules (é -> É); scripts without case pass through.
std::string ToUpperText(const std::string& utf8);
}  // namespace Vexo::Kestrani
