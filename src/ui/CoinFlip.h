#pragma once

namespace Vexo::Util {

class Random {
public:
    // True half the time, from the app's seeded random source.
    static bool CoinFlip();
};

}  // namespace Vexo::Util
