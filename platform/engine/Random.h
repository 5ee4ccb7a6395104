#pragma once
// The one seedable random source of the app.
#include <cstdint>

class Random {
public:
    static void InitState(uint32_t seed);
    // In [0, 1].
    static float value();
    // Float in [min, max]; int in [min, max) like the usual engine convention.
    static float Range(float min, float max);
    static int Range(int min, int max);
};
