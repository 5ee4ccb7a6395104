/*
 * Builds capture file names from a time of day, either one passed in or the local clock's.
 */
#include "src/capture/CaptureFileName.h"

#include <chrono>

#include "src/ui/LocalClock.h"

namespace Vexo::Kestrani {

std::string CaptureFileName(int hour, int minute, int second, const std::string& extension) {
    return "The-Kestrani-AR-Experience_" + std::to_string(hour) + std::to_string(minute) +
           std::to_string(second) + extension;
}

std::string CaptureFileNameNow(const std::string& extension) {
    using namespace std::chrono;
    const local_seconds now = Util::LocalClock::Now();
    // Taking away the last midnight leaves the time since then, so 25 hours past some midnight
    // counts as hour 1.
    const hh_mm_ss<seconds> time(now - floor<days>(now));
    return CaptureFileName(static_cast<int>(time.hours().count()),
                           static_cast<int>(time.minutes().count()),
                           static_cast<int>(time.seconds().count()), extension);
}

}  // namespace Vexo::Kestrani
