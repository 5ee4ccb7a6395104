#pragma once
// Day or night by the phone's clock, the one rule every look of the app chooses by: night from
// the night start hour (19 by default) until the day's first hour (5). The clock is
// `Util::LocalClock`, which tests and scripted runs pin.
#include <array>
#include <string_view>

namespace Vexo::Kestrani {

enum class TimeType { Day = 0, Night = 1 };
inline constexpr std::array<std::string_view, 2> kTimeTypeNames{"Day", "Night"};
static_assert(kTimeTypeNames.size() == static_cast<size_t>(TimeType::Night) + 1);

inline constexpr int kNightHourStart = 19;
inline constexpr int kNightHourEnd = 5;

// The rule for one hour of the day (0-23).
TimeType TimeTypeAt(int hour, int nightHourStart = kNightHourStart,
                    int nightHourEnd = kNightHourEnd);

// The rule applied to the local clock's hour now.
TimeType GetTimeType(int nightHourStart = kNightHourStart, int nightHourEnd = kNightHourEnd);

}  // namespace Vexo::Kestrani
