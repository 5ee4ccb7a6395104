// Channel sampling against an oracle written apart from the engine's key search: every key
// approached from both sides, the times swept forwards, backwards and out of order with one key
// cursor carried across the samples, and the output poisoned before each sample so one that
// writes nothing fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationClip.h"

namespace {

// NaN fails any EXPECT_NEAR and is unequal even to itself, so an output slot that was left
// untouched cannot pass by luck.
constexpr float kPoison = std::numeric_limits<float>::quiet_NaN();
// The gaps are uneven (0.25, 0.05, 0.7 and 1.5), so a wrong segment or gap length shows in the
// result. The times must rise strictly, because Find divides by the gap, and kX needs one value
// per time.
const std::vector<float> kTimes = {0, 0.25f, 0.3f, 1, 2.5f};
const std::vector<float> kX = {0, 4, -2, 7, 1};

// The segment holding `t` by a plain walk, and the fraction along it; clamped at both ends.
struct Segment {
    size_t key;
    float u;
};
// A time exactly on a key belongs to the segment that starts there: 0.3 gives key 2 with u = 0,
// and 0.65 gives key 2 with u = 0.35 / 0.7 = 0.5. The two early returns keep the walk from reading
// past the last key. `t` must be a number, since NaN would slip past both returns and the walk
// would not stop.
Segment Find(float t) {
    if (t <= kTimes.front()) return {0, 0};
    if (t >= kTimes.back()) return {kTimes.size() - 1, 0};
    size_t k = 0;
    while (!(t < kTimes[k + 1])) ++k;
    return {k, (t - kTimes[k]) / (kTimes[k + 1] - kTimes[k])};
}

// The last key has no successor, so it returns before kX[s.key + 1] is read. At t = 0.475, a
// quarter of the way from -2 to 7, Step gives -2, Linear 0.25 and CubicSpline, with w = 0.15625,
// about -0.594.
float Expected(Interpolation kind, float t) {
    const Segment s = Find(t);
    if (s.key + 1 == kTimes.size() || kind == Interpolation::Step) return kX[s.key];
    const float a = kX[s.key], b = kX[s.key + 1], u = s.u;
    // Zero tangents make the cubic spline a smoothstep between the key values.
    const float w = kind == Interpolation::CubicSpline ? u * u * (3 - 2 * u) : u;
    return a + (b - a) * w;
}

// x on the keys, y = 2x, z = -x; cubic splines get zero tangents.
AnimationChannel Channel(Interpolation kind) {
    AnimationChannel c;
    c.interpolation = kind;
    c.times = kTimes;
    for (float x : kX) {
        // A cubic key is stored as in-tangent, value, out-tangent, so it takes nine floats where
        // the other kinds take three.
        if (kind == Interpolation::CubicSpline) c.values.insert(c.values.end(), {0, 0, 0});
        c.values.insert(c.values.end(), {x, 2 * x, -x});
        if (kind == Interpolation::CubicSpline) c.values.insert(c.values.end(), {0, 0, 0});
    }
    return c;
}

// Before the first key, on and either side of every key, mid-segment, past the last key.
std::vector<float> SampleTimes() {
    // The list comes out in ascending order, which is what "forwards" relies on. The 1e-3 offset
    // is far below the smallest gap of 0.05, so a nudged time does not jump over a neighbouring
    // key.
    std::vector<float> times = {-1};
    for (size_t k = 0; k < kTimes.size(); ++k) {
        for (float d : {-1e-3f, 0.0f, 1e-3f}) times.push_back(kTimes[k] + d);
        if (k + 1 < kTimes.size()) times.push_back((kTimes[k] + kTimes[k + 1]) / 2);
    }
    times.push_back(9);
    return times;
}

struct Order {
    const char* name;
    std::function<std::vector<float>(std::vector<float>)> arrange;
};
const Order kOrders[] = {
    {"forwards", [](std::vector<float> t) { return t; }},
    {"backwards", [](std::vector<float> t) { return std::vector<float>(t.rbegin(), t.rend()); }},
    {"jumping about",
     [](std::vector<float> t) {
         // The generator is rebuilt with the same seed on each call, so all three interpolation
         // kinds meet the same shuffled order.
         std::mt19937 random(7);
         std::shuffle(t.begin(), t.end(), random);
         return t;
     }},
};

TEST(AnimationSampleTest, EveryKeyFromBothSidesInAnyOrderMatchesTheOracle) {
    for (Interpolation kind :
         {Interpolation::Step, Interpolation::Linear, Interpolation::CubicSpline}) {
        const AnimationChannel channel = Channel(kind);
        for (const Order& order : kOrders) {
            SCOPED_TRACE(std::string(kInterpolationNames[static_cast<size_t>(kind)]) + ", " +
                         order.name);
            // Declared outside the time loop so that each sample starts from the key the previous
            // one left behind, which may be far off or on the wrong side.
            uint32_t cursor = 0;
            for (float t : order.arrange(SampleTimes())) {
                float out[3] = {kPoison, kPoison, kPoison};
                ASSERT_TRUE(channel.Sample(t, out, cursor)) << t;
                const float x = Expected(kind, t);
                EXPECT_NEAR(out[0], x, 1e-4f) << "at " << t;
                EXPECT_NEAR(out[1], 2 * x, 2e-4f) << "at " << t;
                EXPECT_NEAR(out[2], -x, 1e-4f) << "at " << t;
                float fresh[3] = {kPoison, kPoison, kPoison};
                // The overload without a cursor serves as the reference, and the comparison is
                // exact, with no tolerance.
                ASSERT_TRUE(channel.Sample(t, fresh));
                EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>(fresh, fresh + 3))
                    << "the cursor changes where the key is found, never the value, at " << t;
            }
        }
        float out[3] = {kPoison, kPoison, kPoison};
        // Starting at key 3 matters: a sampler that merely trusted the cursor would return 7 here
        // instead of the first key's 0.
        uint32_t cursor = 3;
        ASSERT_TRUE(channel.Sample(kPoison, out, cursor));
        EXPECT_EQ(out[0], kX.front()) << "a time that is not a number reads as the start";
    }
}

TEST(AnimationSampleTest, RotationsEitherSideOfEveryKeyTurnTheShortWay) {
    // Turns about y; between keys less than half a turn apart slerp moves the angle linearly.
    const std::vector<float> degrees = {0, 40, 100, 250, 260};
    // The interpolation stays at its default, and the expected angles below count on that being
    // linear.
    AnimationChannel channel;
    channel.property = AnimatedProperty::Rotation;
    channel.width = 4;
    channel.times = kTimes;
    for (float d : degrees) {
        const glm::quat q = glm::angleAxis(glm::radians(d), glm::vec3(0, 1, 0));
        channel.values.insert(channel.values.end(), {q.x, q.y, q.z, q.w});
    }
    for (const Order& order : kOrders) {
        SCOPED_TRACE(order.name);
        uint32_t cursor = 0;
        for (float t : order.arrange(SampleTimes())) {
            float out[4] = {kPoison, kPoison, kPoison, kPoison};
            ASSERT_TRUE(channel.Sample(t, out, cursor));
            const Segment s = Find(t);
            // At t = 0.65 this is 100 + 150 * 0.5 = 175 degrees. The widest step between keys is
            // 150, so the short way and the plain sum agree.
            const float d = s.key + 1 == degrees.size()
                                ? degrees[s.key]
                                : degrees[s.key] + (degrees[s.key + 1] - degrees[s.key]) * s.u;
            const glm::quat want = glm::angleAxis(glm::radians(d), glm::vec3(0, 1, 0));
            // Channels store x, y, z, w, but glm's constructor takes w first.
            const glm::quat got(out[3], out[0], out[1], out[2]);
            // A quaternion and its negation are the same turn, so the sign of the dot product is
            // dropped.
            EXPECT_NEAR(std::abs(glm::dot(got, want)), 1, 1e-5f) << "at " << t;
            EXPECT_NEAR(glm::length(got), 1, 1e-5f) << "at " << t;
        }
    }
}

TEST(AnimationSampleTest, ValuesThatDoNotFitTheKeysAreReportedAndWriteNothing) {
    // Each case starts from a fitting channel of 5 keys and 15 values and breaks one thing.
    // `outSize` matches the width the case claims, except in the last case, where the short output
    // is itself the fault.
    struct Case {
        const char* name;
        std::function<void(AnimationChannel&)> spoil;
        size_t outSize;
    };
    const Case cases[] = {
        {"a value short", [](AnimationChannel& c) { c.values.pop_back(); }, 3},
        {"a value over", [](AnimationChannel& c) { c.values.push_back(0); }, 3},
        {"no keys",
         [](AnimationChannel& c) {
             c.times.clear();
             c.values.clear();
         },
         3},
        {"linear values read as a cubic spline",
         [](AnimationChannel& c) { c.interpolation = Interpolation::CubicSpline; }, 3},
        {"a rotation three wide",
         [](AnimationChannel& c) { c.property = AnimatedProperty::Rotation; }, 4},
        {"a translation four wide",
         [](AnimationChannel& c) {
             c.width = 4;
             // Grown to 20 values so that the count fits the new width, which leaves the width
             // itself as the sole mismatch for a translation.
             c.values.resize(c.times.size() * 4);
         },
         4},
        {"an output shorter than a value", [](AnimationChannel&) {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationChannel channel = Channel(Interpolation::Linear);
        ASSERT_TRUE(channel.ValuesFitKeys());
        c.spoil(channel);
        std::vector<float> out(c.outSize, kPoison);
        // For 0.5 key 2 is already the right segment, so the check has to come before the cursor
        // is used. In the "no keys" case the same cursor points past an empty list.
        uint32_t cursor = 2;
        EXPECT_FALSE(channel.Sample(0.5f, out, cursor));
        for (float v : out) EXPECT_TRUE(std::isnan(v)) << "written regardless";
    }
}

}  // namespace
