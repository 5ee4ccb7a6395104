#pragma once
// The enabled cameras, lights, reflection probes and renderers of one engine, held as one of its
// subsystems: two engines in one process each draw only their own objects. Components add
// themselves when enabled and leave when disabled; the engine disables every object before it
// destroys its subsystems, so the lists are empty by then.
#include <vector>

#include "platform/engine/Engine.h"

class Camera;
class Light;
class ReflectionProbe;
class RendererComponent;

namespace detail {
struct RenderRegistry final : EngineSubsystem {
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<ReflectionProbe*> probes;
    std::vector<RendererComponent*> renderers;

    // The current engine's, made on first use (a component is enabled).
    static RenderRegistry& Get() { return Engine::Current().Subsystem<RenderRegistry>(); }
    // The current engine's if any engine runs and has one, else an empty set, so readers out of
    // an engine (a renderer used on its own) see nothing.
    static const RenderRegistry& Find() {
        static const RenderRegistry none;
        const Engine* engine = Engine::CurrentOrNull();
        const RenderRegistry* found = engine ? engine->FindSubsystem<RenderRegistry>() : nullptr;
        return found ? *found : none;
    }
};
}  // namespace detail
