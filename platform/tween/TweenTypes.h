#pragma once

#include <functional>
#include <string>
#include <variant>

using TweenCallback = std::function<void()>;

// How a looping tween goes round: back to its start each time, or forth and back.
enum class LoopType { Restart, Yoyo };

// What a tween can be tagged with so it can be found again (none, a number or a name).
using TweenId = std::variant<std::monostate, int, std::string>;
