#pragma once
// Names of captured files: "The-Kestrani-AR-Experience_" + hour + minute + second + extension,
// each number in plain decimal joined without separators, so 09:05:07 gives "957" (and
// 01:23:45 and 12:03:45 both give "12345").
#include <string>

namespace Vexo::Kestrani {

std::string CaptureFileName(int hour, int minute, int second, const std::string& extension);
// The same at the phone's local time of day now.
std::string CaptureFileNameNow(const std::string& extension);

}  // namespace Vexo::Kestrani
