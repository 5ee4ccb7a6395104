/*
 * Checks tweens by stepping their runner by hand and comparing the values they write and the
 * callbacks they fire. A test makes tweens on a Prop or on plain variables, sets options by
 * chaining on the returned handle, and moves time with Frames or Run, which both end in
 * TweenRunner::Tick. Nothing advances between ticks, so the numbers follow directly from the
 * steps. The tweens live in the runner of the current engine, which the fixture empties around
 * each test, so counts of active tweens start at zero. Getters and setters refer to locals of the
 * test, which must outlive the ticks that use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "TweenFixture.h"
#include "platform/tween/Tween.h"

namespace {

// A value behind a getter and setter, as the engine's properties are.
struct Prop {
    float value = 0.0f;
    // Tells a tween that never wrote from one that wrote the value already there.
    int writes = 0;
    // Both lambdas hold `this`, so a Prop must stay where it is for as long as its tween is
    // ticked.
    Tween To(float end, float duration) {
        return Tween::To([this] { return value; },
                         [this](float v) {
                             value = v;
                             ++writes;
                         },
                         end, duration);
    }
};

using TweenTest = TweenFixture;

TEST_F(TweenTest, FloatTweenWaitsItsDelayThenFollowsItsEase) {
    Prop p;
    p.To(10.0f, 1.0f).SetEase(Ease::InQuad).SetDelay(0.5f);

    Frames(1, 0.25f, 0.25f);
    EXPECT_EQ(p.writes, 0);
    p.value = 2.0f;  // the start is read when the delay ends, not when the tween is made
    Frames(1, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 2.0f);
    // The delay ended exactly on the last tick, so this one puts the tween at a quarter of its
    // time. InQuad gives 0.25 squared = 0.0625 of the way from 2 to 10, which is 2.5; the next
    // tick gives 0.25 of it, which is 4.
    Frames(1, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 2.0f + 8.0f * 0.0625f);
    Frames(1, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 2.0f + 8.0f * 0.25f);
    Frames(2, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(p.value, 10.0f);
    EXPECT_EQ(TweenRunner::ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChanged) {
    EXPECT_EQ(TweenRunner::DefaultEase(), Ease::OutQuad);
    Prop a;
    a.To(10.0f, 1.0f);
    // The default is taken when a tween is made, so `a` keeps OutQuad. Halfway, OutQuad gives 1 -
    // 0.5 x 0.5 = 0.75, hence 7.5, while the linear `b` stands at 5.
    TweenRunner::SetDefaultEase(Ease::Linear);
    Prop b;
    b.To(10.0f, 1.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a.value, 7.5f);
    EXPECT_FLOAT_EQ(b.value, 5.0f);
}

TEST_F(TweenTest, LeftoverDelayCarriesIntoTheTween) {
    Prop p;
    p.To(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    // One tick of 0.75 s uses 0.25 s for the delay and passes the other 0.5 s to the tween.
    // Dropping the rest would make tweens late by up to a frame.
    Frames(1, 0.75f, 0.75f);
    EXPECT_FLOAT_EQ(p.value, 0.5f);
}

TEST_F(TweenTest, CallbacksFireInOrderAndCompletionOnlyOnce) {
    Prop p;
    std::vector<std::string> log;
    Tween t = p.To(1.0f, 0.5f)
                  .OnStart([&] { log.push_back("start"); })
                  .OnUpdate([&] { log.push_back("update"); })
                  .OnComplete([&] { log.push_back("complete"); })
                  .OnKill([&] { log.push_back("kill"); });
    // Four ticks run but the tween needs two. The last update comes before the completion, and the
    // kill callback also follows a natural end.
    Run(1.0f, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "complete", "kill"}));
    EXPECT_FALSE(t.IsActive());
    // The handle is dead by now, so neither call may complete the tween a second time.
    t.Kill(true);
    t.Complete();
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(TweenTest, ZeroDurationTweenLandsOnItsFirstTick) {
    Prop p;
    int completed = 0;
    p.To(4.0f, 0.0f).OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(p.value, 0.0f);
    // A tick of no time is enough: the tween lands on its end without a division by its duration
    // going wrong, but it does not write before that tick.
    Frames(1, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.value, 4.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, IgnoringTheTimeScaleUsesUnscaledTime) {
    Prop scaled, unscaled;
    scaled.To(1.0f, 1.0f).SetEase(Ease::Linear);
    unscaled.To(1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    int realCalls = 0, scaledCalls = 0;
    // Without a third argument a delayed call counts unscaled time; the `false` passed to the next
    // one ties it to the time scale.
    Tween::DelayedCall(0.5f, [&] { ++realCalls; });
    Tween::DelayedCall(
        0.5f, [&] { ++scaledCalls; }, false);

    Frames(2, 0.0f, 0.25f);  // time scale 0
    EXPECT_FLOAT_EQ(scaled.value, 0.0f);
    EXPECT_FLOAT_EQ(unscaled.value, 0.5f);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(scaledCalls, 0);

    // Each tick now brings 0.5 s scaled and 0.25 s unscaled, so the frozen tween covers its whole
    // second while the other adds 0.5 to the 0.5 it had.
    Frames(2, 0.5f, 0.25f);  // time scale 2
    EXPECT_FLOAT_EQ(scaled.value, 1.0f);
    EXPECT_FLOAT_EQ(unscaled.value, 1.0f);
    EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTest, KillByTargetOrIdWithAndWithoutCompleting) {
    struct Case {
        const char* name;
        bool complete;
        bool byId;
    };
    const Case cases[] = {{"target", false, false},
                          {"target, complete", true, false},
                          {"id", false, true},
                          {"id, complete", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the other tween of the previous row, whose Prop is gone by now.
        TweenRunner::Reset();
        int owner = 0, other = 0;
        Prop mine, theirs;
        int completed = 0;
        mine.To(8.0f, 1.0f).SetEase(Ease::Linear).SetTarget(&owner).SetId("fade").OnComplete([&] {
            ++completed;
        });
        theirs.To(8.0f, 1.0f).SetEase(Ease::Linear).SetTarget(&other).SetId(7);
        Run(0.5f);

        // Halfway through, both values are 4. A plain kill leaves it there, while completing jumps
        // to 8 and fires the callback first.
        const int killed = c.byId ? TweenRunner::KillId("fade", c.complete)
                                  : TweenRunner::KillTarget(&owner, c.complete);
        EXPECT_EQ(killed, 1);
        EXPECT_FLOAT_EQ(mine.value, c.complete ? 8.0f : 4.0f);
        EXPECT_EQ(completed, c.complete ? 1 : 0);
        EXPECT_FALSE(TweenRunner::IsTweening(&owner));
        EXPECT_TRUE(TweenRunner::IsTweening(&other));

        // The killed tween must not move any more, while the other goes on to 0.75 x 8 = 6.
        Run(0.25f);
        EXPECT_FLOAT_EQ(mine.value, c.complete ? 8.0f : 4.0f);
        EXPECT_FLOAT_EQ(theirs.value, 6.0f);
    }
}

TEST_F(TweenTest, IdsOfEitherKindOnlyMatchTheirOwnKind) {
    Prop a, b;
    // The number 3 and the text "3" are different ids; if either were converted to the other, the
    // first matching kill would take both tweens.
    a.To(1.0f, 1.0f).SetId(3);
    b.To(1.0f, 1.0f).SetId("3");
    EXPECT_EQ(TweenRunner::KillId("x"), 0);
    EXPECT_EQ(TweenRunner::KillId(3), 1);
    EXPECT_EQ(TweenRunner::ActiveCount(), 1);
    EXPECT_EQ(TweenRunner::KillId("3"), 1);
    EXPECT_EQ(TweenRunner::ActiveCount(), 0);
}

TEST_F(TweenTest, HandleOutlivesItsTweenAndCannotReachTheSlotsNextTween) {
    Prop p;
    Tween old = p.To(1.0f, 0.125f);
    Run(0.25f);
    EXPECT_FALSE(old.IsActive());

    Prop q;
    Tween fresh = q.To(1.0f, 1.0f);  // may reuse the old slot
    // None of these calls may touch the new tween, even if it sits in the same slot. The setters
    // still return a handle when theirs is dead, so a chain stays usable.
    old.Kill();
    old.Pause();
    old.SetDelay(5.0f).OnComplete([] { FAIL() << "set through a dead handle"; });
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FLOAT_EQ(fresh.Delay(), 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(q.value, 1.0f);
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, KillingDuringATickIsSafe) {
    Prop a, b, c;
    // The tick moves them in this order; `a` kills one that already moved this tick, one
    // that has not moved yet, and itself.
    Tween tb = b.To(1.0f, 1.0f);
    Tween ta = a.To(1.0f, 1.0f);
    Tween tc = c.To(1.0f, 1.0f).SetTarget(&c);
    ta.OnUpdate([&] {
        tb.Kill();
        ta.Kill();
        TweenRunner::KillTarget(&c);
    });
    // One tick moves `b`, then `a`, whose callback kills all three before `c` has its turn. That
    // gives one write for `b` and none for `c`, and the longer run afterwards must add nothing.
    Frames(1, 0.25f, 0.25f);
    EXPECT_FALSE(ta.IsActive() || tb.IsActive() || tc.IsActive());
    EXPECT_EQ(b.writes, 1);
    EXPECT_EQ(c.writes, 0);
    Run(1.0f);
    EXPECT_EQ(a.writes, 1);
    EXPECT_EQ(b.writes, 1);
    EXPECT_EQ(c.writes, 0);
    EXPECT_EQ(TweenRunner::ActiveCount(), 0);
}

TEST_F(TweenTest, TweensMadeInCallbacksStartOnTheNextTick) {
    Prop first, second;
    Tween made;
    first.To(1.0f, 0.25f).OnComplete([&] {
        // Made in the middle of a tick. If that tick also moved it, the new tween would gain time
        // from a frame that began before it existed.
        made = second.To(1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { first.value = 9.0f; });
    });
    Frames(1, 0.25f, 0.25f);
    EXPECT_TRUE(made.IsActive());
    EXPECT_EQ(second.writes, 0);
    Frames(1, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(second.value, 0.5f);
    Frames(1, 0.25f, 0.25f);
    // The first tween has ended and no longer writes, so the 9 set by the second one's callback
    // stays.
    EXPECT_FLOAT_EQ(first.value, 9.0f);
}

TEST_F(TweenTest, CallbacksMayReplaceThemselvesAndKillTheirTween) {
    Prop p;
    std::vector<int> seen;
    Tween t = p.To(1.0f, 1.0f);
    t.OnUpdate([&] {
        seen.push_back(1);
        // Replaces the callback that is running at that moment. The running one must finish
        // undamaged, and the new one takes over from the next tick.
        t.OnUpdate([&] { seen.push_back(2); });
    });
    Run(0.5f, 0.25f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    int completions = 0;
    Prop q;
    Tween u = q.To(1.0f, 0.25f);
    u.OnComplete([&] {
        ++completions;
        // The tween is already completing, so asking it to complete again must not call this
        // function a second time.
        u.Kill(true);
        // Empties the runner from inside its own tick; the zero-length tween made right after must
        // survive and land on the next tick with 2.
        TweenRunner::Reset();
        q.To(2.0f, 0.0f);
    });
    Run(0.5f, 0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(q.value, 2.0f);
}

TEST_F(TweenTest, DelayedCallFiresOnceOrIsCancelled) {
    int fired = 0, cancelled = 0, forced = 0;
    Tween::DelayedCall(0.5f, [&] { ++fired; });
    Tween cancel = Tween::DelayedCall(0.5f, [&] { ++cancelled; });
    Tween force = Tween::DelayedCall(5.0f, [&] { ++forced; });
    Frames(1, 0.25f, 0.25f);
    EXPECT_EQ(fired, 0);
    cancel.Kill();
    // Killing with completion runs the call at once, long before its 5 s are up, and it must not
    // run again later.
    force.Kill(true);
    EXPECT_EQ(forced, 1);
    Run(2.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(forced, 1);
}

TEST_F(TweenTest, PausedTweensHoldTheirPlace) {
    Prop p;
    Tween t = p.To(1.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    t.Pause();
    // A paused tween still counts as active; only IsPlaying tells it from a running one. The
    // second spent in pause is lost to it, so it continues from 0.25 to 0.5.
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Run(1.0f);
    EXPECT_FLOAT_EQ(p.value, 0.25f);
    t.Play();
    EXPECT_TRUE(t.IsPlaying());
    Run(0.25f);
    EXPECT_FLOAT_EQ(p.value, 0.5f);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    Prop restart, yoyo;
    int steps = 0;
    restart.To(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnStepComplete([&] { ++steps; });
    yoyo.To(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // After 0.625 s each is 0.125 s into its second loop, a quarter of 0.5 s. The restarting one
    // stands at 0.25 and the yoyo, on its way back, at 0.75.
    Run(0.625f);
    EXPECT_FLOAT_EQ(restart.value, 0.25f);
    EXPECT_FLOAT_EQ(yoyo.value, 0.75f);
    Run(1.0f);
    // Both have run out: three restarts end on the end value, while two yoyo loops end where they
    // began. The step callback also counts the last loop.
    EXPECT_FLOAT_EQ(restart.value, 1.0f);
    EXPECT_FLOAT_EQ(yoyo.value, 0.0f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(TweenRunner::ActiveCount(), 0);

    Prop forever;
    int completed = 0;
    Tween t =
        forever.To(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completed; });
    Run(10.125f);
    EXPECT_TRUE(t.IsActive());
    // An endless tween never completes by passing time, here more than 20 loops. Completing it by
    // hand puts it on the end value and fires the callback once.
    t.Complete();
    EXPECT_FLOAT_EQ(forever.value, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, FromAndRelativeEnds) {
    Prop from;
    from.value = 5.0f;
    // From turns the tween round: the given 1 becomes the start and the current 5 the end, so
    // halfway is 3.
    from.To(1.0f, 1.0f).SetEase(Ease::Linear).From();
    EXPECT_FLOAT_EQ(from.value, 1.0f);  // written at once
    Run(0.5f);
    EXPECT_FLOAT_EQ(from.value, 3.0f);

    Prop relative;
    relative.value = 5.0f;
    // The end is taken as an offset from the start, so 5 + 2 = 7.
    relative.To(2.0f, 1.0f).SetEase(Ease::Linear).SetRelative();
    Run(1.0f);
    EXPECT_FLOAT_EQ(relative.value, 7.0f);
}

TEST_F(TweenTest, VectorColourAndRotationTweens) {
    glm::vec3 position(0.0f);
    glm::vec4 colour(1.0f, 1.0f, 1.0f, 0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec2 size(2.0f, 4.0f);
    const auto linear = Ease::Linear;
    Tween::To([&] { return position; }, [&](glm::vec3 v) { position = v; }, glm::vec3(2, 4, -6),
              1.0f)
        .SetEase(linear);
    Tween::To([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(0, 0, 0, 1), 1.0f)
        .SetEase(linear);
    Tween::To([&] { return size; }, [&](glm::vec2 v) { size = v; }, glm::vec2(0, 0), 1.0f)
        .SetEase(linear);
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Tween::To([&] { return rotation; }, [&](glm::quat q) { rotation = q; }, quarterTurn, 1.0f)
        .SetEase(linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    EXPECT_FLOAT_EQ(position.z, -3.0f);
    EXPECT_FLOAT_EQ(colour.x, 0.5f);
    EXPECT_FLOAT_EQ(colour.w, 0.5f);
    EXPECT_FLOAT_EQ(size.y, 2.0f);
    // Halfway to a quarter turn is 45 degrees. The length is checked too, because plain blending
    // of the four components would shrink the quaternion to about 0.92.
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
}

TEST_F(TweenTest, RotationsTakeTheShortWayRound) {
    // -q is the same rotation as q; the tween must not swing the long way to reach it.
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat target = -glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1));
    Tween::To([&] { return rotation; }, [&](glm::quat q) { rotation = q; }, target, 1.0f)
        .SetEase(Ease::Linear);
    Run(0.5f);
    // Half of 20 degrees. Going the long way would cover 340 degrees and stand at 170 here.
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 10.0f, 1e-2f);
}

TEST_F(TweenTest, AuthoredCurveEasesOverNormalisedTime) {
    // Keys from 0 to 2 s: the curve is stretched over the tween, whatever its own length.
    const AnimationCurve curve{Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.8f), Keyframe(2.0f, 1.0f)};
    Prop p;
    p.To(10.0f, 0.5f).SetEase(curve);
    // Half of the 0.5 s maps to 1 s on the curve, where the key says 0.8, hence 8 out of 10.
    Run(0.25f);
    EXPECT_FLOAT_EQ(p.value, 8.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(p.value, 10.0f);
}

TEST_F(TweenTest, VirtualTweenFeedsItsCallback) {
    std::vector<float> seen;
    Tween::Virtual(1.0f, 0.0f, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    // Two ticks give 0.5 and 0; the start value 1 is not reported, since the callback is first
    // called by a tick.
    Run(0.5f, 0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.0f}));
}

}  // namespace

// Tweens belong to the engine that was running when they were made. An engine's end kills its
// tweens, and what their callbacks hold is freed then, even when freeing it reaches back into
// the tweens being torn down.
TEST_F(TweenTest, EachEngineTicksItsOwnTweensAndFreesThemWhenItEnds) {
    Prop outer;
    outer.To(1.0f, 1.0f).SetEase(Ease::Linear);
    bool freed = false;
    {
        ManualClock innerClock;
        // From here on the new engine is the current one, so new tweens and ticks go to its runner
        // and `outer` stands still.
        Engine inner(innerClock);
        Prop p;
        // A shared_ptr made with a deleter runs it even when the pointer is null, so this holds no
        // object and merely signals the moment when the last copy goes.
        std::shared_ptr<void> held(nullptr, [&](void*) {
            TweenRunner::KillTarget(&p);
            freed = true;
        });
        p.To(1.0f, 1.0f).SetEase(Ease::Linear).SetTarget(&p).OnComplete([held] {});
        // The copy inside the completion callback is now the only one left, so `freed` shows when
        // the tween lets go of its callback.
        held.reset();
        EXPECT_EQ(TweenRunner::ActiveCount(), 1);
        Frames(2, 0.25f, 0.25f);
        EXPECT_FLOAT_EQ(p.value, 0.5f);
        EXPECT_FLOAT_EQ(outer.value, 0.0f);
        EXPECT_FALSE(freed);
    }
    EXPECT_TRUE(freed);
    // The outer engine is current again and its own tween is still there, not advanced by the
    // inner ticks.
    EXPECT_EQ(TweenRunner::ActiveCount(), 1);
    Frames(2, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(outer.value, 0.5f);
}
