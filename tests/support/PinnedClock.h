#pragma once
// Pins the phone's local clock for one test (and frees it after): every look that chooses day
// or night reads this clock, so a test never depends on the hour it runs at.
#include <chrono>

#include "src/ui/LocalClock.h"

class PinnedClock {
public:
    explicit PinnedClock(int hour, int minute = 0) { Set(hour, minute); }
    ~PinnedClock() { Vexo::Util::LocalClock::now = nullptr; }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

    static void Set(int hour, int minute = 0) {
        using namespace std::chrono;
        Vexo::Util::LocalClock::now = [t = local_days{year{2026} / 12 / 24} + hours{hour} +
                                           minutes{minute}] { return t; };
    }
};
