/*
 * Checks how a curve turns a time into a value and how it keeps its list of keys. Evaluation finds
 * the segment around the time, maps the time to 0..1 within it and blends values and tangents with
 * cubic Hermite weights. That search needs keys in time order, so the later tests add, replace and
 * read in keys out of order and then check both their order and the values between them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/tween/AnimationCurve.h"

namespace {

TEST(AnimationCurveTest, EaseInOutIsAFlatEndedHermite) {
    const AnimationCurve curve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    // At s = 0.25 this is 3 x 0.0625 - 2 x 0.015625 = 0.15625; the value at 0.75 is its mirror, 1
    // - 0.15625.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
    EXPECT_FLOAT_EQ(curve.Evaluate(0.75f), 0.84375f);
}

TEST(AnimationCurveTest, LinearCurveIsAStraightLineOverItsRange) {
    // The slope is (6 - 2) / (3 - 1) = 2, so time 2.75 gives 2 + 1.75 x 2 = 5.5.
    const AnimationCurve curve = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 3.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.75f), 5.5f);
}

// If the tangent were not multiplied by the segment's length, the midpoint would be 0.125 x 2 +
// 0.5 = 0.75 instead of 1.
TEST(AnimationCurveTest, TangentsAreSlopesPerUnitOfTime) {
    // A segment two seconds long: tangents must be scaled by its length, not taken as is.
    const AnimationCurve curve{Keyframe(0.0f, 0.0f, 0.0f, 2.0f), Keyframe(2.0f, 1.0f, 0.0f, 0.0f)};
    // A short step at each end measures the slope there; it is small enough for the curve's bend
    // to stay within the tolerance.
    const float h = 1e-3f;
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0.0f)) / h, 2.0f, 1e-2f);
    EXPECT_NEAR((curve.Evaluate(2.0f) - curve.Evaluate(2.0f - h)) / h, 0.0f, 1e-2f);
    // h00 * 0 + h10 * (2 * 2) + h01 * 1 at s = 0.5.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 0.125f * 4.0f + 0.5f);
}

TEST(AnimationCurveTest, EvaluatesEachSegmentBetweenItsOwnKeys) {
    // Keys given without tangents are flat, so each segment eases in and out. The second is twice
    // as long as the first, which shows that time is scaled per segment.
    const AnimationCurve curve{Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f), Keyframe(3.0f, -1.0f)};
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 0.0f);
    // Time 1.5 is a quarter of the way from 1 to 3, so the fall of 2 has gone 0.15625 of its way:
    // 1 - 0.3125 = 0.6875.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 1.0f - 2.0f * 0.15625f);
}

TEST(AnimationCurveTest, HoldsTheEndValuesOutsideTheKeys) {
    const AnimationCurve curve = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
    // Continuing the line would give 2 - 6 x 2 = -10 here; the first value is held instead.
    EXPECT_FLOAT_EQ(curve.Evaluate(-5.0f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.999f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(3.001f), 6.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(100.0f), 6.0f);
}

TEST(AnimationCurveTest, DegenerateCurves) {
    // Without keys the result is 0, and a single key gives its value at any time.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve{Keyframe(2.0f, 7.0f)}.Evaluate(0.0f), 7.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0.0f, 1.0f, 3.0f).Evaluate(0.4f), 3.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent makes a step: the left value holds until the next key is reached. Put
    // into the Hermite formula, it would not give a finite result.
    const AnimationCurve stepped{Keyframe(0.0f, 1.0f, 0.0f, inf), Keyframe(1.0f, 5.0f)};
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(stepped.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, KeysStayInTimeOrder) {
    AnimationCurve curve;
    // AddKey returns the index where the key ended up, so the second call also gives 0: its
    // earlier time puts it in front.
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 2.0f), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 9.0f), -1);  // a key already sits there
    ASSERT_EQ(curve.length(), 3);
    // The refused key must not overwrite the value already stored at that time.
    EXPECT_FLOAT_EQ(curve.keys()[1].value, 2.0f);

    curve.SetKeys({Keyframe(2.0f, 4.0f), Keyframe(0.0f, 0.0f)});
    EXPECT_FLOAT_EQ(curve.keys().front().time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 2.0f);
    curve.RemoveKey(0);
    // One key is left by now, so index 7 is out of range and must be ignored.
    curve.RemoveKey(7);
    EXPECT_EQ(curve.length(), 1);
}

TEST(AnimationCurveTest, NormalisedEvaluationSpansTheKeys) {
    // Positions 0 to 1 are spread over the times 2 to 4, so 0.25 is time 2.5, where the line has
    // the value 0.25.
    const AnimationCurve curve = AnimationCurve::Linear(2.0f, 0.0f, 4.0f, 1.0f);
    EXPECT_FLOAT_EQ(curve.EvaluateNormalized(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.EvaluateNormalized(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(curve.EvaluateNormalized(1.0f), 1.0f);
}

// Stands in for a record reader: hands each field over and lets the test change it.
struct KeysReader {
    std::vector<std::string> names;
    std::vector<Keyframe> incoming;
    // Replaces the whole list through the reference, as reading a stored curve would.
    void operator()(const char* name, std::vector<Keyframe>& keys) {
        names.push_back(name);
        keys = incoming;
    }
    void operator()(const char* name, float&) { names.push_back(name); }
};

TEST(AnimationCurveTest, ReadingKeysOutOfOrderLeavesThemSorted) {
    AnimationCurve curve;
    KeysReader reader;
    reader.incoming = {Keyframe(1.0f, 1.0f), Keyframe(0.0f, 0.0f)};
    // The reader writes the keys directly and bypasses AddKey and SetKeys, so Fields has to
    // restore the time order afterwards.
    curve.Fields(reader);
    EXPECT_EQ(reader.names, (std::vector<std::string>{"keys"}));
    ASSERT_EQ(curve.length(), 2);
    EXPECT_FLOAT_EQ(curve.keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);

    Keyframe key;
    KeysReader fields;
    key.Fields(fields);
    EXPECT_EQ(fields.names, (std::vector<std::string>{"time", "value", "inTangent", "outTangent"}));
}

}  // namespace
