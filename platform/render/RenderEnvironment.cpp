/*
 * Holds the lighting and fog values in one per-world record. Callers edit them through the
 * returned references; Reset() overwrites both in place.
 */
#include "platform/render/RenderEnvironment.h"

#include "platform/render/detail/WorldState.h"

namespace {
struct State {
    RenderSettings settings;
    FogSettings fog;
};
State& Get() {
    return detail::WorldState<State>();
}
}  // namespace

RenderSettings& RenderEnvironment::settings() {
    return Get().settings;
}

FogSettings& RenderEnvironment::fog() {
    return Get().fog;
}

void RenderEnvironment::Reset() {
    Get() = State{};
}
