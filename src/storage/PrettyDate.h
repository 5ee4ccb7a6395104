#pragma once
#include <chrono>

namespace Vexo::Util {

// A calendar date and time as plain numbers, so it stores readably.
struct PrettyDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // The Gregorian date and time they name, as local time (no time zone attached).
    std::chrono::local_seconds Date() const;

    template <class V>
    void Fields(V& v) {
        v("year", year);
        v("month", month);
        v("day", day);
        v("hour", hour);
        v("minute", minute);
        v("second", second);
    }
};

}  // namespace Vexo::Util
