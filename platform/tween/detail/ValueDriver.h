#pragma once

#include <functional>
#include <type_traits>
#include <variant>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace detail {

template <typename T>
T TweenZero() {
    if constexpr (std::is_same_v<T, glm::quat>) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    } else {
        return T(0.0f);
    }
}

// Relative tweens add their value to the start; for rotations that is composing them.
template <typename T>
T TweenOffset(const T& base, const T& by) {
    if constexpr (std::is_same_v<T, glm::quat>) {
        return base * by;
    } else {
        return base + by;
    }
}

// Unclamped, so curves that overshoot (back, elastic, authored) overshoot the value too.
template <typename T>
T TweenBlend(const T& a, const T& b, float t) {
    if constexpr (std::is_same_v<T, glm::quat>) {
        return glm::normalize(glm::slerp(a, b, t));
    } else {
        return a + (b - a) * t;
    }
}

// Reads the start through the getter when the tween starts and writes each step through the
// setter.
template <typename T>
struct ValueDriver {
    std::function<void(T)> setter;
    T start = TweenZero<T>();
    T end = TweenZero<T>();
    T given = TweenZero<T>();
    bool captured = false;
    std::function<T()> getter;

    T Read() const { return getter ? getter() : TweenZero<T>(); }

    void Capture(bool relative) {
        if (captured) return;
        captured = true;
        start = Read();
        end = relative ? TweenOffset(start, given) : given;
    }

    // The current value becomes the end; the given one the start, written at once.
    void MakeFrom(bool relative) {
        const T current = Read();
        end = current;
        start = relative ? TweenOffset(current, given) : given;
        captured = true;
        if (setter) setter(start);
    }

    void Apply(float t) const {
        if (setter) setter(TweenBlend(start, end, t));
    }
};

using AnyValueDriver =
    std::variant<std::monostate, ValueDriver<float>, ValueDriver<glm::vec2>, ValueDriver<glm::vec3>,
                 ValueDriver<glm::vec4>, ValueDriver<glm::quat>>;

}  // namespace detail
