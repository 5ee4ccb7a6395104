#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

// One key of an authored curve. Tangents are slopes (value per unit of time); an infinite
// tangent on either side of a segment holds the left key's value for the whole segment.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    Keyframe() = default;
    Keyframe(float time, float value) : time(time), value(value) {}
    Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }

    bool operator==(const Keyframe&) const = default;
};

// A designer-authored curve: cubic Hermite segments between keys sorted by time, held flat at
// the first and last key's value outside the key range. With no keys it evaluates to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line between two keys (both tangents the line's slope).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both keys: slow start, slow end.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;
    // Evaluates at `t` in 0..1 stretched over the key range; how a tween uses a curve as ease.
    float EvaluateNormalized(float t) const;

    // Adds a key in time order; returns its index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Replaces every key; keys are put in time order (stable for equal times).
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }

    // Stored as {"keys": [...]}; keys read out of order are put back in time order.
    template <class V>
    void Fields(V& v) {
        v("keys", keys_);
        if (!KeysInOrder()) SetKeys(std::move(keys_));
    }

    bool operator==(const AnimationCurve&) const = default;

private:
    bool KeysInOrder() const;

    std::vector<Keyframe> keys_;
};
