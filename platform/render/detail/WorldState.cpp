/*
 * Registers a reset function for the current world's shutdown phase; without a world, nothing is
 * registered.
 */
#include "platform/render/detail/WorldState.h"

#include "platform/engine/Engine.h"

namespace detail {
void ResetWhenWorldEnds(const void* key, void (*reset)()) {
    if (Engine* engine = Engine::CurrentOrNull())
        engine->EnsureHook(key, FramePhase::Shutdown, reset);
}
}  // namespace detail
