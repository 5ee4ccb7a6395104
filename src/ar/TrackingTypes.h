/*
 * Three enums, each with a table of names that ToString indexes by the enum's value. The
 * static_asserts compare each table's size with Count, so adding a state without its name does not
 * compile.
 */
#pragma once
// The app's own view of tracking: the session either tracks or not, and the floor coverage is
// evaluated or not. Values are fixed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vexo::AR {

enum class TrackingState : int32_t {
    NotTracking = 0,
    TrackingInInsufficientSpace = 1,
    Tracking = 2,
    // Not a state: it equals the number of states, 3 here, as long as the values run from 0
    // without gaps.
    Count
};
inline constexpr std::array<std::string_view, 3> kTrackingStateNames = {
    "NotTracking", "TrackingInInsufficientSpace", "Tracking"};
static_assert(kTrackingStateNames.size() == static_cast<size_t>(TrackingState::Count));

enum class SessionState : int32_t { NotTracking = 0, Tracking = 1, Count };
inline constexpr std::array<std::string_view, 2> kSessionStateNames = {"NotTracking", "Tracking"};
static_assert(kSessionStateNames.size() == static_cast<size_t>(SessionState::Count));

// Disabled means planes are not evaluated at all; the other two are results of an evaluation.
enum class PlaneTrackingState : int32_t { Disabled = 0, Incomplete = 1, Complete = 2, Count };
inline constexpr std::array<std::string_view, 3> kPlaneTrackingStateNames = {
    "Disabled", "Incomplete", "Complete"};
static_assert(kPlaneTrackingStateNames.size() == static_cast<size_t>(PlaneTrackingState::Count));

// The value must be a real state, since Count would index past the table.
inline std::string ToString(TrackingState s) {
    return std::string(kTrackingStateNames[static_cast<size_t>(s)]);
}
inline std::string ToString(SessionState s) {
    return std::string(kSessionStateNames[static_cast<size_t>(s)]);
}
inline std::string ToString(PlaneTrackingState s) {
    return std::string(kPlaneTrackingStateNames[static_cast<size_t>(s)]);
}

}  // namespace Vexo::AR
