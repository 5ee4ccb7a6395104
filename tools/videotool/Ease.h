#pragma once

#include <algorithm>
#include <cmath>

// Timing helpers for the clip scripts: t runs 0..1.
namespace ease {

inline float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}
// 0 before `start`, 1 after `start + length`, linear between.
inline float Span(float time, float start, float length) {
    return Clamp01((time - start) / length);
}
inline float Smooth(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
inline float OutCubic(float t) {
    t = 1.0f - Clamp01(t);
    return 1.0f - t * t * t;
}
inline float InOutCubic(float t) {
    t = Clamp01(t);
    return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
}
inline float OutBack(float t) {
    t = Clamp01(t);
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
}
// A drop that lands at t = 1 with two small bounces on the way.
inline float OutBounce(float t) {
    t = Clamp01(t);
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace ease
