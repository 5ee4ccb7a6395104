/*
 * Draws every number from one shared Mersenne Twister with a fixed starting seed, so a run repeats
 * its sequence unless InitState reseeds it.
 */
#include "platform/engine/Random.h"

#include <random>

namespace {
std::mt19937& Source() {
    static std::mt19937 source(12345u);
    return source;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    Source().seed(seed);
}

float Random::value() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(Source());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Both bounds are inclusive here, so Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Source());
}
