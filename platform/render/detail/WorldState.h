#pragma once
// Render-wide settings belong to the running engine, as one of its subsystems: each engine
// starts from the defaults, so one run (or test) does not leak into the next.
#include "platform/engine/Engine.h"

namespace detail {
template <class T>
struct WorldSettings final : EngineSubsystem {
    T value;
};

// The current engine's T.
template <class T>
T& WorldState() {
    return Engine::Current().Subsystem<WorldSettings<T>>().value;
}
}  // namespace detail
