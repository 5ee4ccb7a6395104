/*
 * Samples keyframed animation channels at a given time and keeps a clip's length and event order
 * up to date. Sample first checks that the values fit the keys, then has Locate find the
 * surrounding pair of keys, and blends them by step, linear, spherical or cubic interpolation. The
 * caller may keep a cursor per channel, which makes playback that moves forward in small steps
 * cheap.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace {

// The key at or before `time` and the fraction towards the next one.
struct KeySpan {
    // Before the first key, at or after the last, and with a single key, t and dt stay 0, so
    // Sample copies that key's value.
    size_t key = 0;
    float t = 0;
    float dt = 0;
};

// Needs times in ascending order. For times 0, 1, 3 and time 2 it gives key 1, dt 2 and t 0.5. The
// cursor is only a hint: a stale one costs a search but does not change the result.
KeySpan Locate(const std::vector<float>& times, float time, uint32_t& cursor) {
    KeySpan s;
    const size_t n = times.size();
    if (n < 2 || !(time > times.front())) {  // NaN too
        cursor = 0;
        return s;
    }
    if (time >= times.back()) {
        s.key = n - 1;
        cursor = static_cast<uint32_t>(s.key);
        return s;
    }
    // The key k with times[k] <= time < times[k + 1].
    auto holds = [&](size_t k) { return times[k] <= time && time < times[k + 1]; };
    size_t k = cursor;
    // Tries the last key, then the one after it, and only then searches. The bounds are tested
    // first, as the cursor may come from a longer channel. The search finds the first key later
    // than time, so one less is the key wanted; the early returns above ensure that it has a
    // neighbour on both sides.
    if (k + 1 >= n || !holds(k)) {
        if (k + 2 < n && holds(k + 1))
            ++k;
        else
            k = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) -
                                    times.begin()) -
                1;
    }
    cursor = static_cast<uint32_t>(k);
    s.key = k;
    s.dt = times[k + 1] - times[k];
    s.t = s.dt > 0 ? (time - times[k]) / s.dt : 0;
    return s;
}

void Normalise(std::span<float> q) {
    float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (len <= 0) {
        // A zero quaternion has no direction to keep, so it becomes the identity instead of
        // dividing by zero.
        q[0] = q[1] = q[2] = 0, q[3] = 1;
        return;
    }
    for (float& c : q) c /= len;
}

}  // namespace

bool AnimationChannel::ValuesFitKeys() const {
    // A cubic key holds three values: in-tangent, value, out-tangent. Two cubic rotation keys thus
    // need 2 * 3 * 4 = 24 floats.
    const size_t floats = interpolation == Interpolation::CubicSpline ? 3 : 1;
    const bool widthFits = property == AnimatedProperty::Rotation  ? width == 4
                           : property == AnimatedProperty::Weights ? width > 0
                                                                   : width == 3;
    return widthFits && !times.empty() &&
           values.size() == times.size() * floats * static_cast<size_t>(width);
}

bool AnimationChannel::Sample(float time, std::span<float> out) const {
    uint32_t cursor = 0;
    return Sample(time, out, cursor);
}

bool AnimationChannel::Sample(float time, std::span<float> out, uint32_t& cursor) const {
    const size_t w = static_cast<size_t>(width);
    const bool cubic = interpolation == Interpolation::CubicSpline;
    const size_t stride = cubic ? 3 * w : w;
    const size_t valueAt = cubic ? w : 0;  // the value sits between the tangents
    // All indexing below relies on this check, which also rules out an empty channel. On false,
    // out is left untouched.
    if (!ValuesFitKeys() || out.size() < w) return false;
    const KeySpan s = Locate(times, time, cursor);
    const float* a = &values[s.key * stride];
    if (s.key + 1 >= times.size() || s.t <= 0 || interpolation == Interpolation::Step) {
        std::copy_n(a + valueAt, w, out.begin());
        return true;
    }
    const float* b = &values[(s.key + 1) * stride];
    if (cubic) {
        // Hermite: value a, out-tangent of a, value b, in-tangent of b (tangents per second).
        const float t = s.t, t2 = t * t, t3 = t2 * t;
        // The weights at t = 0.5 are 0.5, 0.125, 0.5 and -0.125. Tangents are per second while t
        // runs from 0 to 1, hence the factor s.dt.
        const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2,
                    h11 = t3 - t2;
        for (size_t i = 0; i < w; ++i)
            out[i] =
                h00 * a[w + i] + h10 * s.dt * a[2 * w + i] + h01 * b[w + i] + h11 * s.dt * b[i];
        // Blending the four components separately does not keep unit length, which a rotation
        // needs.
        if (property == AnimatedProperty::Rotation) Normalise(out.first(4));
        return true;
    }
    if (property == AnimatedProperty::Rotation) {
        // Values are stored as x, y, z, w, but the constructor takes w first.
        glm::quat qa(a[3], a[0], a[1], a[2]), qb(b[3], b[0], b[1], b[2]);
        glm::quat q = glm::slerp(qa, qb, s.t);  // takes the shorter way round
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return true;
    }
    for (size_t i = 0; i < w; ++i) out[i] = a[i] + (b[i] - a[i]) * s.t;
    return true;
}

void AnimationClip::RecalculateLength() {
    length = 0;
    // The last key of a channel is its latest, as times ascend. Events past the last key do not
    // lengthen the clip.
    for (const AnimationChannel& c : channels)
        if (!c.times.empty()) length = std::max(length, c.times.back());
    // Stable, so events at the same time keep the order in which they were added.
    std::stable_sort(
        events.begin(), events.end(),
        [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; });
}
