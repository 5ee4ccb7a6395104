/*
 * Draws one random number per call and compares it with one half.
 */
#include "src/ui/CoinFlip.h"

#include "platform/engine/Random.h"

namespace Vexo::Util {

bool Random::CoinFlip() {
    return ::Random::value() < 0.5f;
}

}  // namespace Vexo::Util
