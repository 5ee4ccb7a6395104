/*
 * Builds a local time point by adding the time of day to the date's midnight; 01:02:03 adds 3723
 * seconds.
 */
#include "src/storage/PrettyDate.h"

namespace Vexo::Util {

std::chrono::local_seconds PrettyDate::Date() const {
    using namespace std::chrono;
    const local_days days{std::chrono::year{year} /
                          std::chrono::month{static_cast<unsigned>(month)} /
                          std::chrono::day{static_cast<unsigned>(day)}};
    return days + hours{hour} + minutes{minute} + seconds{second};
}

}  // namespace Vexo::Util
