/*
 * Defines plain enumerations and a lookup that turns a value into its name by using the value as
 * an index into a constant table. The tables must therefore follow the enumerators' order, with
 * values running from 0 without gaps.
 */
#pragma once
// The small enumerations the story components share, each with its member names.
#include <array>
#include <string_view>

#include "src/render/TimeOfDay.h"

namespace Vexo::Kestrani {

enum class AnimationStates {
    Start = 0,
    Action1,
    Action2,
    Action3,
    Action4,
    Action5,
    Action6,
    Action7,
    Action8,
    Action9,
    Action10,
    None,
    Reset,
};
inline constexpr std::array<std::string_view, 13> kAnimationStateNames{
    "Start",   "Action1", "Action2", "Action3",  "Action4", "Action5", "Action6",
    "Action7", "Action8", "Action9", "Action10", "None",    "Reset"};
// Reset is 12, so 13 names are needed. The check catches a size that no longer fits the last
// enumerator, but not names in the wrong order.
static_assert(kAnimationStateNames.size() == static_cast<size_t>(AnimationStates::Reset) + 1);

enum class Scenes { Scene_1 = 0, Scene_2, Scene_3, Scene_4, Scene_5 };

enum class InteractionType { Tap = 0, Proximity = 1, Both = 2 };
inline constexpr std::array<std::string_view, 3> kInteractionTypeNames{"Tap", "Proximity", "Both"};
static_assert(kInteractionTypeNames.size() == static_cast<size_t>(InteractionType::Both) + 1);

enum class InteractionAnimationState { None = 0, Visible = 1, Hidden = 2 };

enum class PuckType { Placement = 0, Scene = 1 };
enum class SizeType { Small = 0, Medium = 1, Big = 2 };

template <class E, size_t N>
constexpr std::string_view NameOf(E value, const std::array<std::string_view, N>& names) {
    // A negative value wraps to a huge index, so one bound check covers both ends: 3 or -1 as an
    // InteractionType gives "?".
    auto i = static_cast<size_t>(value);
    return i < N ? names[i] : std::string_view("?");
}

}  // namespace Vexo::Kestrani
