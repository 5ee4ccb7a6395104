/*
 * Names the scene steps and turns a step into its text for log lines.
 */
#pragma once
#include <array>
#include <string_view>

// Steps of the scene-to-scene flow.
enum class SceneType { Splash = 0, Introduction = 1, Education = 2, Menu = 3, Game = 4 };

// Indexed by enum value, so the order must match: Menu is 3 and finds the fourth name.
constexpr std::array<std::string_view, 5> kSceneTypeNames{"Splash", "Introduction", "Education",
                                                          "Menu", "Game"};
static_assert(kSceneTypeNames.size() == static_cast<size_t>(SceneType::Game) + 1);

constexpr std::string_view ToString(SceneType t) {
    auto i = static_cast<size_t>(t);
    return i < kSceneTypeNames.size() ? kSceneTypeNames[i] : std::string_view("?");
}
