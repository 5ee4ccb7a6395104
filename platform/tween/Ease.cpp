/*
 * Computes easing progress from normalised time and finds the curve for an Ease value. Evaluate
 * and Name turn the enumerator into an index into one constant table, so the table's order has to
 * match the enum. The power curves share three helpers, and the bounce curves are built from
 * OutBounce by mirroring and halving. Nothing here holds mutable state, so a result depends only
 * on the arguments.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Eases {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// The in-out form halves its curve, so the constant is enlarged to keep the dip near 0.1, about
// the same as InBack's.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

// Repeated multiplication, n times. An n of 0 or less skips the loop and gives 1.
float Pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float InPow(float t, int n) {
    return Pow(t, n);
}
// InPow turned by half a turn: time runs backwards and the result is taken from 1. With n = 2, t =
// 0.25 gives 1 - 0.5625 = 0.4375.
float OutPow(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
// The factor 2^(n-1) makes the first half end at 0.5, where the second half begins, for any n of 1
// or more. With n = 3, t = 0.25 gives 4 * 0.015625 = 0.0625 and t = 0.75 gives 1 - 0.125 / 2 =
// 0.9375.
float InOutPow(float t, int n) {
    if (t < 0.5f) return Pow(2.0f, n - 1) * Pow(t, n);
    return 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f;
}

}  // namespace

float Linear(float t) {
    return t;
}

float InSine(float t) {
    return 1.0f - std::cos(t * kPi / 2.0f);
}
float OutSine(float t) {
    return std::sin(t * kPi / 2.0f);
}
float InOutSine(float t) {
    return -(std::cos(kPi * t) - 1.0f) / 2.0f;
}

float InQuad(float t) {
    return InPow(t, 2);
}
float OutQuad(float t) {
    return OutPow(t, 2);
}
float InOutQuad(float t) {
    return InOutPow(t, 2);
}
float InCubic(float t) {
    return InPow(t, 3);
}
float OutCubic(float t) {
    return OutPow(t, 3);
}
float InOutCubic(float t) {
    return InOutPow(t, 3);
}
float InQuart(float t) {
    return InPow(t, 4);
}
float OutQuart(float t) {
    return OutPow(t, 4);
}
float InOutQuart(float t) {
    return InOutPow(t, 4);
}
float InQuint(float t) {
    return InPow(t, 5);
}
float OutQuint(float t) {
    return OutPow(t, 5);
}
float InOutQuint(float t) {
    return InOutPow(t, 5);
}

// The exponential curves never reach their ends by formula, so the ends are pinned.
float InExpo(float t) {
    return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
}
float OutExpo(float t) {
    return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
}
// Both halves give 0.5 at the middle, since each exponent is 0 there.
float InOutExpo(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    if (t < 0.5f) return std::exp2(20.0f * t - 10.0f) / 2.0f;
    return (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
}

// The fmax keeps a t slightly above 1 from giving the square root of a negative number, which is
// NaN; the result is then 1.
float InCirc(float t) {
    return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
}
float OutCirc(float t) {
    return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
}
float InOutCirc(float t) {
    if (t < 0.5f) return (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t))) / 2.0f;
    const float u = -2.0f * t + 2.0f;
    return (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f) / 2.0f;
}

// Goes below 0 first, to about -0.1 near t = 0.42, then climbs to 1. Setters must accept values
// outside the start-to-end range.
float InBack(float t) {
    return (kBack + 1.0f) * t * t * t - kBack * t * t;
}
float OutBack(float t) {
    const float u = t - 1.0f;
    return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
    }
    const float u = 2.0f * t - 2.0f;
    return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
}

// The phase offset puts the sine at -1 when t = 1, so the formula ends on 1 by itself; at t = 0 it
// would leave about -0.0005, which the first pin removes.
float InElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
}
float OutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
}
float InOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // At t = 0.5 this sine is -1, so both branches below give 0.5 and the halves join without a
    // step.
    const float s = std::sin((20.0f * t - 11.125f) * kElasticInOut);
    if (t < 0.5f) return -(std::exp2(20.0f * t - 10.0f) * s) / 2.0f;
    return std::exp2(-20.0f * t + 10.0f) * s / 2.0f + 1.0f;
}

// Four parabolas with the same steepness, each shifted in time and raised. Because n equals d * d,
// the first reaches 1 at t = 1/d, and the later ones also begin and end at 1, with low points at
// 0.75, 0.9375 and 0.984375. Changing n or d alone breaks those joins.
float OutBounce(float t) {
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
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}
float InOutBounce(float t) {
    if (t < 0.5f) return (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f;
    return (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
}

namespace {

struct Entry {
    std::string_view name;
    float (*fn)(float);
};

// In enumeration order; the static_assert keeps the two in step.
constexpr std::array<Entry, kEaseCount> kTable{{
    {"Linear", Linear},           {"InSine", InSine},
    {"OutSine", OutSine},         {"InOutSine", InOutSine},
    {"InQuad", InQuad},           {"OutQuad", OutQuad},
    {"InOutQuad", InOutQuad},     {"InCubic", InCubic},
    {"OutCubic", OutCubic},       {"InOutCubic", InOutCubic},
    {"InQuart", InQuart},         {"OutQuart", OutQuart},
    {"InOutQuart", InOutQuart},   {"InQuint", InQuint},
    {"OutQuint", OutQuint},       {"InOutQuint", InOutQuint},
    {"InExpo", InExpo},           {"OutExpo", OutExpo},
    {"InOutExpo", InOutExpo},     {"InCirc", InCirc},
    {"OutCirc", OutCirc},         {"InOutCirc", InOutCirc},
    {"InBack", InBack},           {"OutBack", OutBack},
    {"InOutBack", InOutBack},     {"InElastic", InElastic},
    {"OutElastic", OutElastic},   {"InOutElastic", InOutElastic},
    {"InBounce", InBounce},       {"OutBounce", OutBounce},
    {"InOutBounce", InOutBounce},
}};
static_assert(kTable.size() == kEaseCount, "one table entry per Ease value");
// A missing row would leave the last array element with an empty name, so this fails to compile
// when an enumerator is added without its row.
static_assert(kTable.back().name == "InOutBounce", "table order follows the enumeration");

}  // namespace

float Evaluate(Ease ease, float t) {
    const auto index = static_cast<std::size_t>(ease);
    // A negative enum value becomes a huge unsigned index, so one comparison covers both ends.
    // Such values, and Ease::Count, fall back to linear.
    if (index >= kEaseCount) return t;
    return kTable[index].fn(t);
}

std::string_view Name(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    return index < kEaseCount ? kTable[index].name : std::string_view{};
}

}  // namespace Eases
