#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/tween/TweenRunner.h"

// Every test starts from an empty runner and steps time by hand, in binary fractions of a
// second so sums stay exact. The tweens belong to the fixture's engine, whose frames never run.
class TweenFixture : public ::testing::Test {
protected:
    ManualClock clock;
    Engine engine{clock};

    void SetUp() override { TweenRunner::Reset(); }
    void TearDown() override { TweenRunner::Reset(); }

    // `frames` frames of `dt` scaled and `unscaledDt` unscaled seconds.
    static void Frames(int frames, float dt, float unscaledDt) {
        for (int i = 0; i < frames; ++i) TweenRunner::Tick(dt, unscaledDt);
    }
    // Frames at time scale 1 until `seconds` have passed.
    static void Run(float seconds, float dt = 0.125f) {
        for (float t = 0.0f; t < seconds; t += dt) TweenRunner::Tick(dt, dt);
    }
};
