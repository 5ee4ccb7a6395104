/*
 * Lists the states of a scene card and turns a state into its name by using the value as an array
 * index.
 */
#pragma once
#include <array>
#include <string_view>

namespace Vexo::Kestrani {

enum class SceneCardState {
    NotAvailable = 0,
    Inactive = 1,
    IsAvailable = 2,
    IsDownloaded = 3,
    IsDownloading = 4,
    NotDownloaded = 5,
};

// The order must follow the enum: IsDownloading is 4 and reads entry 4.
inline constexpr std::array<std::string_view, 6> kSceneCardStateNames = {
    "NotAvailable", "Inactive", "IsAvailable", "IsDownloaded", "IsDownloading", "NotDownloaded"};
static_assert(kSceneCardStateNames.size() ==
              static_cast<size_t>(SceneCardState::NotDownloaded) + 1);

inline std::string_view ToString(SceneCardState state) {
    return kSceneCardStateNames[static_cast<size_t>(state)];
}

}  // namespace Vexo::Kestrani
