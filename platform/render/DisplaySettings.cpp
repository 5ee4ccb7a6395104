/*
 * Keeps two optional overrides in one per-world record and answers from the screen while they are
 * empty. The fallback is worked out on each call, so it follows the screen's current size.
 */
#include "platform/render/DisplaySettings.h"

#include <optional>

#include "platform/engine/Device.h"
#include "platform/render/detail/WorldState.h"

namespace {
struct State {
    // An empty optional means unset, so even a zero-sized area is returned as given until
    // ResetSafeArea().
    std::optional<Rect> safeArea;
    std::optional<glm::ivec2> nativeSize;
};
State& Get() {
    return detail::WorldState<State>();
}
}  // namespace

Rect DisplaySettings::safeArea() {
    if (Get().safeArea) return *Get().safeArea;
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void DisplaySettings::SetSafeArea(Rect area) {
    Get().safeArea = area;
}

void DisplaySettings::ResetSafeArea() {
    Get().safeArea.reset();
}

glm::ivec2 DisplaySettings::nativeSize() {
    if (Get().nativeSize) return *Get().nativeSize;
    return {Screen::width(), Screen::height()};
}

void DisplaySettings::SetNativeSize(int width, int height) {
    Get().nativeSize = glm::ivec2(width, height);
}

void DisplaySettings::ResetNativeSize() {
    Get().nativeSize.reset();
}
