#pragma once
// The engine's live particle systems and wind zones; a subsystem of the engine, made on first
// use. From the first enabled system on it simulates them in the engine's animator phase.
#include <vector>

#include "platform/engine/Subsystem.h"

class ParticleSystem;
class WindZone;

namespace detail {
struct ParticleWorld final : EngineSubsystem {
    explicit ParticleWorld(Engine& engine);
    // The current engine's.
    static ParticleWorld& Get();

    void Enable(ParticleSystem* system);

    std::vector<ParticleSystem*> systems;  // enabled, in the order they were enabled
    std::vector<WindZone*> winds;

private:
    Engine& engine_;
    bool hooked_ = false;
};
}  // namespace detail
