/*
 * Runs transform tweens through the engine fixture's frames. Tests start shortcuts on the
 * transforms of game objects, step frames, then read the local position or a completion flag.
 */
#include <gtest/gtest.h>

#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenRunner.h"
#include "tests/support/EngineFixture.h"

using EngineTweens = EngineFixture;

TEST_F(EngineTweens, AdvanceWithFramesAndHonourTimeScale) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    DOLocalMove(a->transform(), {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    DOLocalMove(b->transform(), {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.5f);
    // At scale 0.5 one second takes `a` half its way, while SetUpdate(true) lets `b` ignore the
    // scale and arrive.
    RunFor(1.0, 0.05);
    EXPECT_NEAR(a->transform()->localPosition().x, 0.5f, 1e-3);
    EXPECT_NEAR(b->transform()->localPosition().x, 1.0f, 1e-3);
}

TEST_F(EngineTweens, DestroyedTargetIsLeftAlone) {
    GameObject* a = GameObject::Create("A");
    bool completed = false;
    DOScale(a->transform(), 2.0f, 0.5f).OnComplete([&] { completed = true; });
    RunFrames(2);
    DestroyImmediate(a);
    RunFor(1.0);  // must not touch the freed transform
    EXPECT_TRUE(completed);
}

TEST_F(EngineTweens, KillByTargetStopsShortcut) {
    GameObject* a = GameObject::Create("A");
    DOLocalMove(a->transform(), {4, 0, 0}, 1.0f);
    RunFrames(3);
    // The shortcut registers its transform as the tween's target, so killing by transform finds
    // one tween.
    EXPECT_EQ(TweenRunner::KillTarget(a->transform()), 1);
    float x = a->transform()->localPosition().x;
    RunFor(1.0);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, x);
}
