#pragma once
// Per-engine state of a platform library (a physics world, the UI's lists, the running tweens)
// is a subsystem of the engine: made on first use through Engine::Subsystem<T>(), owned by the
// engine, and destroyed when the engine ends, after every object is gone and in the reverse
// order of creation. Two engines in one process each have their own; none of it is a process
// global.
//
// A subsystem type derives from EngineSubsystem and is constructible from `Engine&` (or by
// default). Its constructor may ask for other subsystems: those finish first, so they outlive
// it. Its destructor runs while it is still reachable through the engine, so what it frees
// (tween callbacks, captured handles) may call back into it.
#include <cstddef>

class Engine;

class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    EngineSubsystem(const EngineSubsystem&) = delete;
    EngineSubsystem& operator=(const EngineSubsystem&) = delete;

protected:
    EngineSubsystem() = default;
};

namespace detail {
// A small dense number per subsystem type, so finding one is an index, not a hash.
std::size_t NextSubsystemIndex();
template <class T>
std::size_t SubsystemIndex() {
    static const std::size_t index = NextSubsystemIndex();
    return index;
}
}  // namespace detail
