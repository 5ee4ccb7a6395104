#pragma once

#include <cstdint>

namespace detail {

inline constexpr std::uint32_t kNoSlot = 0xffffffffu;

// A generation-checked reference to a slot: it reads as dead once the tween there was killed,
// even after the slot was reused.
struct TweenRef {
    std::uint32_t slot = kNoSlot;
    std::uint32_t generation = 0;
    bool operator==(const TweenRef&) const = default;
};

}  // namespace detail
