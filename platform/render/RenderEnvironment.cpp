/*
 * Both accessors go through Get, which hands Reset to ResetWhenWorldEnds before returning the
 * process-wide State; Reset goes straight to Storage, so resetting registers nothing.
 */
#include "platform/render/RenderEnvironment.h"

#include "platform/render/detail/WorldState.h"

namespace {
struct State {
    RenderSettings settings;
    FogSettings fog;
};
State& Storage() {
    static State s;
    return s;
}
State& Get() {
    static const char key = 0;
    detail::ResetWhenWorldEnds(&key, &RenderEnvironment::Reset);
    return Storage();
}
}  // namespace

RenderSettings& RenderEnvironment::settings() {
    return Get().settings;
}

FogSettings& RenderEnvironment::fog() {
    return Get().fog;
}

void RenderEnvironment::Reset() {
    Storage() = State{};
}
