/*
 * Checks the easing functions in two ways: against fixed values in a table, and through relations
 * that must hold between them at many points. The relations carry the table's checks on one ease
 * over to its partner and to times the table does not list. All comparisons allow an error of
 * 0.00001, and a trace names the ease and, where it varies, the time that failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/tween/Ease.h"

namespace {

// One row of the table: the ease, the time it is given and the value it must return.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

// Reference values worked out from the closed forms, independent of the code under test.
const EasePoint kPoints[] = {
    {Ease::Linear, 0.3f, 0.3f},           {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},     {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuint, 0.5f, 0.03125f},      {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InOutQuint, 0.5f, 0.5f},
    {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},      {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InOutBack, 0.5f, 0.5f},
    {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutElastic, 0.5f, 1.015625f},  {Ease::OutCirc, 0.5f, 0.8660254f},
};

// Out is In mirrored: Out(t) = 1 - In(1 - t).
const Ease kInOutPairs[][2] = {
    {Ease::InSine, Ease::OutSine},       {Ease::InQuad, Ease::OutQuad},
    {Ease::InCubic, Ease::OutCubic},     {Ease::InQuart, Ease::OutQuart},
    {Ease::InQuint, Ease::OutQuint},     {Ease::InExpo, Ease::OutExpo},
    {Ease::InCirc, Ease::OutCirc},       {Ease::InBack, Ease::OutBack},
    {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce},
};

// Each of these satisfies f(t) + f(1 - t) = 1, so its second half is the first half turned about
// the midpoint.
const Ease kSymmetric[] = {Ease::InOutSine,    Ease::InOutQuad,  Ease::InOutCubic, Ease::InOutQuart,
                           Ease::InOutQuint,   Ease::InOutExpo,  Ease::InOutCirc,  Ease::InOutBack,
                           Ease::InOutElastic, Ease::InOutBounce};

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Casting the index relies on the eases being numbered from 0 without gaps. A new ease inside
    // the count is covered here without a change, and it must have a name.
    for (std::size_t i = 0; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Eases::Name(ease)));
        EXPECT_FALSE(Eases::Name(ease).empty());
        EXPECT_NEAR(Eases::Evaluate(ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Eases::Evaluate(ease, 1.0f), 1.0f, 1e-5f);
    }
}

TEST(EaseTest, MidpointsMatchTheClosedForms) {
    // Two rows by hand: InOutQuint at 0.25 is 16 x 0.25^5 = 0.015625, and OutBounce at 0.2 is
    // 7.5625 x 0.04 = 0.3025. The Back and Elastic rows go below 0 or above 1, so results must not
    // be clamped to that range.
    for (const EasePoint& p : kPoints) {
        SCOPED_TRACE(std::string(Eases::Name(p.ease)) + " at " + std::to_string(p.t));
        EXPECT_NEAR(Eases::Evaluate(p.ease, p.t), p.expected, 1e-5f);
    }
}

TEST(EaseTest, OutMirrorsInAndInOutIsPointSymmetric) {
    // A step of 1/16 is exact in binary, so the sum does not drift and the loop ends on exactly 1
    // after 17 values. A step such as 0.1 could miss the end.
    for (float t = 0.0f; t <= 1.0f; t += 0.0625f) {
        for (const auto& pair : kInOutPairs) {
            SCOPED_TRACE(std::string(Eases::Name(pair[1])) + " at " + std::to_string(t));
            // For the quadratic pair at 0.25, In(0.75) is 0.5625, so Out must be 0.4375.
            EXPECT_NEAR(Eases::Evaluate(pair[1], t), 1.0f - Eases::Evaluate(pair[0], 1.0f - t),
                        1e-5f);
        }
        for (const Ease ease : kSymmetric) {
            SCOPED_TRACE(std::string(Eases::Name(ease)) + " at " + std::to_string(t));
            // InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75, which add up to 1. At 0.5 the rule
            // forces the value 0.5.
            EXPECT_NEAR(Eases::Evaluate(ease, t) + Eases::Evaluate(ease, 1.0f - t), 1.0f, 1e-5f);
        }
    }
}

TEST(EaseTest, NamesFollowTheEnumeration) {
    // These samples from different places in the enumeration would catch a name table that has
    // slipped by an entry.
    EXPECT_EQ(Eases::Name(Ease::Linear), "Linear");
    EXPECT_EQ(Eases::Name(Ease::OutQuad), "OutQuad");
    EXPECT_EQ(Eases::Name(Ease::InOutQuint), "InOutQuint");
    EXPECT_EQ(Eases::Name(Ease::OutBounce), "OutBounce");
    EXPECT_EQ(Eases::Name(Ease::Count), "");
}

}  // namespace
