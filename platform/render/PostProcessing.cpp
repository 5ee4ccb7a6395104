/*
 * Holds one set of switches for the whole program; callers change it through the reference that
 * settings() returns, and Reset restores the defaults in place.
 */
#include "platform/render/PostProcessing.h"

#include "platform/render/detail/WorldState.h"

namespace {
PostProcessSettings& Storage() {
    static PostProcessSettings s;
    return s;
}
}  // namespace

PostProcessSettings& PostProcessing::settings() {
    static const char key = 0;
    detail::ResetWhenWorldEnds(&key, &PostProcessing::Reset);
    return Storage();
}

void PostProcessing::Reset() {
    Storage() = PostProcessSettings{};
}
