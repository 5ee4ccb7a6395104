/*
 * Keeps keys sorted by time and interpolates between neighbours with cubic Hermite segments.
 * SetKeys sorts, and the constructors go through it, while AddKey inserts at the right place.
 * Evaluate relies on that order for its binary search, and EvaluateNormalized maps 0..1 onto the
 * key range before calling it.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    // A non-finite tangent on either side makes the segment a step: a's value holds until b's
    // time.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are per unit of time; scale them to the segment's length.
    const float m0 = a.outTangent * span;
    const float m1 = b.inTangent * span;
    // Linear(0, 0, 2, 10) has slope 5 and span 2, so m0 = m1 = 10; at time 1, s is 0.5 and the sum
    // is 0 + 1.25 + 5 - 1.25 = 5.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * m0 +
           (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * m1;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    const float span = timeEnd - timeStart;
    // Equal times give a slope of 0 instead of a division by zero.
    const float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    return AnimationCurve{Keyframe(timeStart, valueStart, 0.0f, slope),
                          Keyframe(timeEnd, valueEnd, slope, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve{Keyframe(timeStart, value), Keyframe(timeEnd, value)};
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // Times outside the keys hold the end values. With those handled, the key found below has a
    // neighbour before it.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; the segment is [it - 1, it].
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), Keyframe(time, 0.0f), EarlierThan);
    return Hermite(*(it - 1), *it, time);
}

float AnimationCurve::EvaluateNormalized(float t) const {
    if (keys_.empty()) return 0.0f;
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    // Keys from 2 to 6 and t = 0.25 give time 3; a t outside 0..1 gets an end value.
    return Evaluate(first + (last - first) * t);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierThan);
    // A second key at the same time is refused. Adding 1.5 to keys at 0, 1 and 2 returns 2, and
    // the key that was there moves to index 3.
    if (it != keys_.end() && it->time == key.time) return -1;
    const auto index = it - keys_.begin();
    keys_.insert(it, key);
    return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

bool AnimationCurve::KeysInOrder() const {
    return std::is_sorted(keys_.begin(), keys_.end(), EarlierThan);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Unlike AddKey, this keeps keys with equal times, in the order given; between the end keys,
    // the curve jumps at that time to the last of them.
    std::stable_sort(keys_.begin(), keys_.end(), EarlierThan);
}
