/*
 * Checks how a sequence lays tweens, gaps and callbacks on one timeline and plays them as the
 * runner ticks. Tests build logging tweens with Track, place them, then move time with Step and
 * compare the logged names and times with the expected order. Others change a live timeline by
 * killing, extending, looping, pausing or nesting it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/tween/Sequence.h"

namespace {

class SequenceTest : public TweenFixture {
protected:
    struct Event {
        std::string what;
        float at;
        bool operator==(const Event&) const = default;
    };

    // A linear 0 -> 1 tween of `value` that logs its start ("A+") and end ("A-").
    Tween Track(float& value, std::string name, float duration) {
        // The lambdas hold `value` by reference, so the float must outlive the tween, as the
        // fixture's own members do.
        return Tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f,
                         duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { Log(name + "+"); })
            .OnComplete([this, name] { Log(name + "-"); });
    }
    void Log(std::string what) { events.push_back({std::move(what), now}); }
    void Step(float dt) {
        // The clock moves before the tick, so an event carries the time at the end of the tick
        // that fired it.
        now += dt;
        TweenRunner::Tick(dt, dt);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Event& e : events) names.push_back(e.what);
        return names;
    }

    std::vector<Event> events;
    float now = 0.0f;
    float a = 0.0f, b = 0.0f, c = 0.0f;
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackRunInTimeOrder) {
    Sequence s = Sequence::Create();
    s.Append(Track(a, "A", 0.5f))
        .Join(Track(b, "B", 0.25f))
        .AppendInterval(0.25f)
        .AppendCallback([this] { Log("call"); })
        .Append(Track(c, "C", 0.5f));
    s.OnComplete([this] { Log("seq-"); });
    // A fills 0 to 0.5 with B joined at 0, the gap runs to 0.75 and C ends at 1.25. B adds no
    // length because it ends before A.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

    while (now < 1.0f) Step(0.125f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    while (now < 2.0f) Step(0.125f);
    const std::vector<Event> expected = {{"A+", 0.125f}, {"B+", 0.125f},  {"B-", 0.25f},
                                         {"A-", 0.5f},   {"call", 0.75f}, {"C+", 0.75f},
                                         {"C-", 1.25f},  {"seq-", 1.25f}};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, OneLongTickStillFiresEverythingInTimeOrder) {
    Sequence s = Sequence::Create();
    s.Append(Track(a, "A", 0.5f))
        .Join(Track(b, "B", 0.25f))
        .AppendInterval(0.25f)
        .AppendCallback([this] { Log("call"); })
        .Append(Track(c, "C", 0.5f));
    s.OnComplete([this] { Log("seq-"); });
    // One tick covers the whole timeline, so events must be ordered by their place on it: B- at
    // 0.25 comes before A- at 0.5, though A was added first.
    Step(5.0f);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"A+", "B+", "B-", "A-", "call", "C+", "C-", "seq-"}));
    EXPECT_FLOAT_EQ(c, 1.0f);
}

TEST_F(SequenceTest, InsertDelayAndUnscaledTime) {
    Sequence s = Sequence::Create();
    // A spans 0.25 to 0.75. B joins at A's start and waits its own 0.25, so it spans 0.5 to 0.75.
    // The length of 0.75 leaves out the sequence's own delay.
    s.Insert(0.25f, Track(a, "A", 0.5f)).Join(Track(b, "B", 0.25f).SetDelay(0.25f));
    s.InsertCallback(0.125f, [this] { Log("call"); });
    s.SetDelay(0.5f).SetUpdate(true);
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);

    for (int i = 0; i < 12; ++i) {
        now += 0.125f;
        TweenRunner::Tick(0.0f, 0.125f);  // time scale 0: only unscaled time moves it
    }
    // Each time is the place on the timeline plus the 0.5 s delay, as in 0.125 + 0.5 for the call.
    const std::vector<Event> expected = {
        {"call", 0.625f}, {"A+", 0.75f}, {"B+", 1.0f}, {"A-", 1.25f}, {"B-", 1.25f}};
    EXPECT_EQ(events, expected);
}

TEST_F(SequenceTest, KillingTheSequenceStopsItsTweensOrCompletesThem) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "stop");
        TweenRunner::Reset();
        events.clear();
        a = b = c = 0.0f;
        Sequence s = Sequence::Create();
        Tween first = Track(a, "A", 0.5f);
        s.Append(first).AppendCallback([this] { Log("call"); }).Append(Track(b, "B", 0.5f));
        s.OnComplete([this] { Log("seq-"); });
        Step(0.25f);

        // Completing plays out what is left in timeline order, so B starts and ends here although
        // its time never came. A plain kill leaves `a` at 0.25 / 0.5 and skips the sequence's own
        // completion too.
        s.Kill(complete);
        EXPECT_FALSE(s.IsActive());
        EXPECT_FALSE(first.IsActive());
        Step(1.0f);
        if (complete) {
            EXPECT_FLOAT_EQ(a, 1.0f);
            EXPECT_FLOAT_EQ(b, 1.0f);
            EXPECT_EQ(Names(), (std::vector<std::string>{"A+", "A-", "call", "B+", "B-", "seq-"}));
        } else {
            EXPECT_FLOAT_EQ(a, 0.5f);
            EXPECT_FLOAT_EQ(b, 0.0f);
            EXPECT_EQ(Names(), (std::vector<std::string>{"A+"}));
        }
        EXPECT_EQ(TweenRunner::ActiveCount(), 0);
    }
}

TEST_F(SequenceTest, KillingAPlacedTweenLeavesTheTimelineRunning) {
    int owner = 0;
    Sequence s = Sequence::Create();
    s.Append(Track(a, "A", 0.5f).SetTarget(&owner)).Append(Track(b, "B", 0.5f));
    s.OnComplete([this] { Log("seq-"); });
    Step(0.25f);
    EXPECT_TRUE(TweenRunner::IsTweening(&owner));
    // The killed part keeps its 0.5 s on the timeline: after the next step the time is 0.75, so B
    // is halfway. A- is never logged.
    EXPECT_EQ(TweenRunner::KillTarget(&owner), 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Step(0.25f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A+", "B+", "B-", "seq-"}));
}

TEST_F(SequenceTest, AppendingToARunningSequenceExtendsIt) {
    Sequence s = Sequence::Create();
    s.Append(Track(a, "A", 0.5f));
    Step(0.25f);
    s.Append(Track(b, "B", 0.5f));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Step(0.25f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(SequenceTest, TweenGivenToAFinishedSequenceRunsOnItsOwn) {
    Sequence s = Sequence::Create();
    int completed = 0;
    s.OnComplete([&] { ++completed; });
    Step(0.125f);  // an empty sequence is done on its first tick
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.IsActive());

    Tween late = Track(a, "A", 0.5f);
    // A finished sequence does not take the tween over, so the runner keeps moving `late` by
    // itself.
    s.Append(late).Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FALSE(late.IsActive());
}

TEST_F(SequenceTest, RestartLoopsReplayTheWholeTimeline) {
    int calls = 0;
    Sequence s = Sequence::Create();
    s.AppendCallback([&] { ++calls; }).Append(Track(a, "A", 0.5f)).SetLoops(2);
    Step(0.25f);
    EXPECT_EQ(calls, 1);
    // This step goes from 0.25 to 0.75 and crosses the loop end at 0.5. The 0.25 left over goes
    // into the second pass, which calls back again and brings `a` to 0.5.
    Step(0.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FALSE(s.IsActive());
    // The start callback fires once for the tween's life, the completion once per pass.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A+", "A-", "A-"}));
}

TEST_F(SequenceTest, PlacedTweensFollowTheSequencesPause) {
    Sequence s = Sequence::Create();
    Tween inner = Track(a, "A", 1.0f);
    s.Append(inner);
    Step(0.25f);
    s.Pause();
    EXPECT_FALSE(inner.IsPlaying());
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    s.Play();
    EXPECT_TRUE(inner.IsPlaying());
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(SequenceTest, ASequenceCannotHoldItself) {
    Sequence outer = Sequence::Create();
    Sequence inner = Sequence::Create();
    inner.Append(Track(a, "A", 0.5f));
    outer.Append(inner);
    // `outer` already holds `inner`, so this would close a cycle. It is refused, as is the next
    // line, and the length stays 0.5.
    inner.Append(outer);
    outer.Append(outer);
    EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FALSE(outer.IsActive());
}

}  // namespace
