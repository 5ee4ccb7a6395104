#pragma once
// Render-wide settings belong to the running world: they return to their defaults when it
// ends, so one run (or test) does not leak into the next.
namespace detail {
void ResetWhenWorldEnds(const void* key, void (*reset)());
}
