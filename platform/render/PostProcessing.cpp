/*
 * Hands out one mutable per-world record; Reset() overwrites it in place.
 */
#include "platform/render/PostProcessing.h"

#include "platform/render/detail/WorldState.h"

PostProcessSettings& PostProcessing::settings() {
    return detail::WorldState<PostProcessSettings>();
}

void PostProcessing::Reset() {
    settings() = PostProcessSettings{};
}
