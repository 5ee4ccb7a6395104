/*
 * Checks when coroutines resume, what stops them, and that their frames are destroyed once. A Host
 * starts a routine, RunFrames advances the engine, and the routine leaves marks that carry the
 * frame number, so both timing and order can be read from one list. Most tests run one frame
 * first, so a routine started next begins in frame 1 and its first wait can't end before frame 2.
 * The handle returned by StartCoroutine tells whether the routine is still running.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace {
// Collects marks such as "done@7", meaning that the step ran in frame 7.
struct Host : Behaviour {
    std::vector<std::string> marks;
    void Mark(const std::string& m) {
        marks.push_back(m + "@" + std::to_string(Time::frameCount()));
    }
};

struct WaitCase {
    const char* name;
    // A function rather than a ready routine, because the host it needs exists only once the test
    // is running.
    std::function<Routine(Host*)> routine;
    int resumeFrame;  // frame in which the step after the wait runs; started in frame 1
};

Routine AfterNextFrame(Host* h) {
    co_await NextFrame();
    h->Mark("done");
}
Routine AfterSeconds(Host* h) {
    co_await Seconds(0.1);  // 6 frames of 1/60 s
    h->Mark("done");
}
Routine AfterRealSeconds(Host* h) {
    Time::SetTimeScale(0);  // real time ignores the scale
    // 0.05 s is 3 frames of 1/60 s, so a start in frame 1 resumes in frame 4. A wait on scaled
    // time would get nowhere while the scale is 0.
    co_await RealSeconds(0.05);
    Time::SetTimeScale(1);
    h->Mark("done");
}
Routine AfterEndOfFrame(Host* h) {
    // When this starts, RunFrames(1) has already returned and the end of frame 1 is past, so the
    // wait runs to the end of frame 2.
    co_await EndOfFrame();
    h->Mark("done");
}
Routine AfterFixedStep(Host* h) {
    co_await FixedStep();
    h->Mark("done");
}
Routine AfterCondition(Host* h) {
    // The condition turns true in frame 4 and the routine resumes in that same frame, not one
    // later.
    co_await Until([] { return Time::frameCount() >= 4; });
    h->Mark("done");
}
Routine Inner(Host* h) {
    h->Mark("inner");
    co_await NextFrame();
    h->Mark("inner-end");
}
Routine AfterNested(Host* h) {
    // Runs Inner at once, inside this routine, and continues in the frame where Inner finishes.
    // The nesting adds no extra frame.
    co_await Inner(h);
    h->Mark("done");
}
}  // namespace

class RoutineWaits : public EngineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeInExpectedFrame) {
    Host* h = GameObject::Create("H")->AddComponent<Host>();
    RunFrames(1);  // frame 1
    h->StartCoroutine(GetParam().routine(h));
    // Goes on to frame 13, well past the latest expected resume in frame 7.
    RunFrames(12);
    ASSERT_FALSE(h->marks.empty());
    // Only the last mark is compared, because the nested case writes marks of its own before
    // "done".
    EXPECT_EQ(h->marks.back(), "done@" + std::to_string(GetParam().resumeFrame));
}

// Frames run at 1/60 s; the routine starts after frame 1 (t = 1/60). The first fixed step of
// 0.02 s falls in frame 2 (t = 2/60).
INSTANTIATE_TEST_SUITE_P(Table, RoutineWaits,
                         ::testing::Values(WaitCase{"NextFrame", AfterNextFrame, 2},
                                           WaitCase{"Seconds", AfterSeconds, 7},
                                           WaitCase{"RealSeconds", AfterRealSeconds, 4},
                                           WaitCase{"EndOfFrame", AfterEndOfFrame, 2},
                                           WaitCase{"FixedStep", AfterFixedStep, 2},
                                           WaitCase{"Until", AfterCondition, 4},
                                           WaitCase{"Nested", AfterNested, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

using Routines = EngineFixture;

TEST_F(Routines, RunAtOnceUntilFirstWait) {
    Host* h = GameObject::Create("H")->AddComponent<Host>();
    RunFrames(1);
    // The body runs inside this call, through the nested routine, up to the first wait. The mark
    // is there before any further frame.
    h->StartCoroutine(AfterNested(h));
    EXPECT_EQ(h->marks, (std::vector<std::string>{"inner@1"}));
}

TEST_F(Routines, StopByHandleAndAll) {
    Host* h = GameObject::Create("H")->AddComponent<Host>();
    RunFrames(1);
    Coroutine a = h->StartCoroutine(AfterSeconds(h));
    h->StartCoroutine(AfterNested(h));
    EXPECT_TRUE(a.running());
    // Stopped while waiting, so "done@7" never appears although the frames run on to 11.
    h->StopCoroutine(a);
    EXPECT_FALSE(a.running());
    RunFrames(10);
    EXPECT_EQ(h->marks, (std::vector<std::string>{"inner@1", "inner-end@2", "done@2"}));
    h->marks.clear();
    // It is now frame 11. The first mark is written during the start, and stopping everything then
    // discards the rest.
    h->StartCoroutine(AfterNested(h));
    h->StopAllCoroutines();
    RunFrames(3);
    EXPECT_EQ(h->marks, (std::vector<std::string>{"inner@11"}));
}

TEST_F(Routines, DeactivationStopsAndDisableDoesNot) {
    Host* h = GameObject::Create("H")->AddComponent<Host>();
    RunFrames(1);
    Coroutine c = h->StartCoroutine(AfterSeconds(h));
    h->SetEnabled(false);  // disabling keeps routines running
    RunFrames(1);
    EXPECT_TRUE(c.running());
    h->gameObject()->SetActive(false);
    EXPECT_FALSE(c.running());
    // Activating the object again does not bring a stopped routine back. The 10 frames that follow
    // are more than the 6 its wait needed.
    h->gameObject()->SetActive(true);
    RunFrames(10);
    EXPECT_TRUE(h->marks.empty());
}

TEST_F(Routines, OwnerDestroyedNeverResumes) {
    // The routine and the owner write into the test, not the freed owner, so a routine resumed
    // after the destroy is a failure here rather than a write into freed memory.
    struct Owner : Behaviour {
        std::vector<std::string>* journal = nullptr;
        void OnDestroy() override {
            journal->push_back("destroyed@" + std::to_string(Time::frameCount()));
        }
    };
    std::vector<std::string> journal;
    Owner* owner = GameObject::Create("H")->AddComponent<Owner>();
    owner->journal = &journal;
    RunFrames(1);
    // The journal is passed as a parameter because a coroutine copies its parameters into its
    // frame, while captures would stay in the lambda object.
    auto everyFrame = [](std::vector<std::string>* out) -> Routine {
        for (;;) {
            co_await NextFrame();
            out->push_back("resumed@" + std::to_string(Time::frameCount()));
        }
    };
    Coroutine c = owner->StartCoroutine(everyFrame(&journal));
    Destroy(owner->gameObject());
    RunFrames(3);
    EXPECT_FALSE(c.running());
    ASSERT_FALSE(journal.empty());
    // rfind from position 0 tests for a prefix. Only the last entry counts, so a resume before the
    // destruction is allowed but one after it is not.
    EXPECT_EQ(journal.back().rfind("destroyed@", 0), 0u) << "resumed after the destroy";
}

TEST_F(Routines, WaitOnAnotherStartedRoutine) {
    Host* h = GameObject::Create("H")->AddComponent<Host>();
    RunFrames(1);
    Coroutine inner = h->StartCoroutine(AfterSeconds(h));
    auto outer = [](Host* h, Coroutine inner) -> Routine {
        co_await inner;
        h->Mark("outer");
    };
    // The inner routine ends in frame 7 (1 + 6), and the waiting one must continue in that frame,
    // after it.
    h->StartCoroutine(outer(h, inner));
    RunFrames(10);
    ASSERT_EQ(h->marks.size(), 2u);
    EXPECT_EQ(h->marks[0], "done@7");
    EXPECT_EQ(h->marks[1], "outer@7");
}

TEST_F(Routines, StartOnInactiveObjectFailsWithMessage) {
    GameObject* go = GameObject::Create("Off");
    Host* h = go->AddComponent<Host>();
    go->SetActive(false);
    Coroutine c = h->StartCoroutine(AfterNextFrame(h));
    EXPECT_FALSE(c.running());
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(Routines, RoutineThatStopsItselfEndsAtItsWait) {
    Host* h = GameObject::Create("H")->AddComponent<Host>();
    RunFrames(1);
    auto self = [](Host* h) -> Routine {
        h->Mark("a");
        // Stopping everything from inside does not cut off the running code. The routine goes on
        // to its next wait and is dropped there, so "b" is never written.
        h->StopAllCoroutines();
        co_await NextFrame();
        h->Mark("b");
    };
    h->StartCoroutine(self(h));
    RunFrames(3);
    EXPECT_EQ(h->marks, (std::vector<std::string>{"a@1"}));
}

TEST_F(Routines, UntilPredicateKeepsItsCapturesAliveExactlyOnce) {
    Host* h = GameObject::Create("H")->AddComponent<Host>();
    auto gate = std::make_shared<bool>(false);
    // The parameter and the copy captured by open both live in the coroutine's frame. They are
    // released when it goes, leaving the test as the sole owner.
    auto waiter = [](Host* h, std::shared_ptr<bool> gate) -> Routine {
        auto open = [gate] { return *gate; };  // owning captures live in a local, not the co_await
        co_await Until(open);
        h->Mark("open");
    };
    h->StartCoroutine(waiter(h, gate));
    RunFrames(2);
    EXPECT_GE(gate.use_count(), 2);  // the wait holds a copy
    *gate = true;
    RunFrames(2);
    EXPECT_EQ(h->marks.size(), 1u);
    EXPECT_EQ(gate.use_count(), 1);  // released once, not twice
}

namespace {
// Counts how often a routine's frame is torn down.
struct FrameWitness {
    // Points to a counter owned by the test, which can still be read after the frame is gone.
    int* destroyed;
    ~FrameWitness() { ++*destroyed; }
};
Routine Witnessed(Host* h, int* destroyed, bool stopSelf) {
    // A local of the coroutine is destroyed with its frame, whether the body finished or was
    // dropped at a wait, so the counter measures teardowns.
    FrameWitness witness{destroyed};
    if (stopSelf) h->StopAllCoroutines();
    co_await NextFrame();
    co_await Seconds(1);
}
}  // namespace

// Whichever way a routine ends, its frame goes exactly once and every handle sees it stopped (the
// sanitized build also catches a task freed twice or never).
TEST_F(Routines, EveryWayARoutineEndsFreesItOnce) {
    enum class End { Finishes, ByHandle, StopAll, Deactivated, OwnerDestroyed, Itself, Teardown };
    // Teardown has to stay last: it destroys the engine, and the loop can't create objects for
    // another round after that.
    for (End end : {End::Finishes, End::ByHandle, End::StopAll, End::Deactivated,
                    End::OwnerDestroyed, End::Itself, End::Teardown}) {
        SCOPED_TRACE(static_cast<int>(end));
        int destroyed = 0;
        Host* h = GameObject::Create("H")->AddComponent<Host>();
        Coroutine handle = h->StartCoroutine(Witnessed(h, &destroyed, end == End::Itself));
        Coroutine copy = handle;
        // Moving must empty the source and leave the target equal to the original handle. Both
        // remaining handles are checked again after the routine has ended.
        Coroutine moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved, handle);
        RunFrames(1);
        switch (end) {
            case End::Finishes:
                // The one-second wait began in the frame just run, so 1.1 s carries the routine to
                // its natural end.
                RunFor(1.1);
                break;
            case End::ByHandle:
                h->StopCoroutine(moved);
                break;
            case End::StopAll:
                h->StopAllCoroutines();
                break;
            case End::Deactivated:
                h->gameObject()->SetActive(false);
                break;
            case End::OwnerDestroyed:
                Destroy(h->gameObject());
                RunFrames(1);
                break;
            case End::Itself:
                // Nothing to do, as the routine stopped itself while it was being started.
                break;
            case End::Teardown:
                engine.reset();  // the handles outlive the engine
                break;
        }
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(handle.running());
        EXPECT_FALSE(moved.running());
        if (!engine) break;
        // Gives a delayed second teardown time to show up in the counter.
        RunFrames(3);
        EXPECT_EQ(destroyed, 1);
        for (auto& go : engine->objects()) Destroy(go.get());
        // Lets the requested destroys take place, so the next round starts without leftover
        // objects.
        RunFrames(1);
    }
}
