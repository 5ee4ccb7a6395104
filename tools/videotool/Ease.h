#pragma once

#include <algorithm>

#include "platform/tween/Ease.h"

// Timing helpers for the clip scripts: t runs 0..1, clamped; the curves are the engine's.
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
    return Eases::OutCubic(Clamp01(t));
}
inline float InOutCubic(float t) {
    return Eases::InOutCubic(Clamp01(t));
}
inline float OutBack(float t) {
    return Eases::OutBack(Clamp01(t));
}
// A drop that lands at t = 1 with two small bounces on the way.
inline float OutBounce(float t) {
    return Eases::OutBounce(Clamp01(t));
}

}  // namespace ease
