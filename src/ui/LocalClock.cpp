/*
 * Gives the current local time without a zone, from the `now` function when one is set and
 * otherwise from the system clock.
 */
#include "src/ui/LocalClock.h"

#include <ctime>

namespace Vexo::Util {

std::chrono::local_seconds LocalClock::Now() {
    if (now) return now();
    using namespace std::chrono;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0, so tm_year 125 with tm_mon 0 is January 2025.
    const local_days day{year{local.tm_year + 1900} /
                         month{static_cast<unsigned>(local.tm_mon + 1)} /
                         std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

}  // namespace Vexo::Util
