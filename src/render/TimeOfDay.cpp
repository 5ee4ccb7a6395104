/*
 * Takes the hour from the local clock and tests it against a night that runs across midnight.
 */
#include "src/render/TimeOfDay.h"

#include <chrono>

#include "src/ui/LocalClock.h"

namespace Vexo::Kestrani {

// The start must be later than the end: with 19 and 5, hours 19 and 4 are night and 5 is day, but
// 1 and 5 would make every hour night.
TimeType TimeTypeAt(int hour, int nightHourStart, int nightHourEnd) {
    return hour >= nightHourStart || hour < nightHourEnd ? TimeType::Night : TimeType::Day;
}

TimeType GetTimeType(int nightHourStart, int nightHourEnd) {
    using namespace std::chrono;
    const local_seconds now = Util::LocalClock::Now();
    const auto hour = duration_cast<hours>(now - floor<days>(now)).count();
    return TimeTypeAt(static_cast<int>(hour), nightHourStart, nightHourEnd);
}

}  // namespace Vexo::Kestrani
