#pragma once
// The phone's local wall-clock time, for date cut-offs. Tests set `now` to pick a day.
#include <chrono>
#include <functional>

namespace Vexo::Util {

struct LocalClock {
    static inline std::function<std::chrono::local_seconds()> now;

    static std::chrono::local_seconds Now();
};

}  // namespace Vexo::Util
