// Subsystems: one of each per engine, made on first use, destroyed when the engine ends after
// its objects, newest first, and reachable while they go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace {
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

struct Counter final : EngineSubsystem {
    int count = 0;
    ~Counter() override { Log().push_back("~Counter"); }
};

// Needs a Counter, asked for from its constructor; counts the frames it has seen.
struct Ticks final : EngineSubsystem {
    explicit Ticks(Engine& engine) : counter(engine.Subsystem<Counter>()) {
        Log().push_back("Ticks");
        engine.AddHook(FramePhase::PostFrame, [this] { ++counter.count; });
    }
    ~Ticks() override {
        // Made after the Counter it uses, so gone before it.
        Log().push_back(Engine::Current().FindSubsystem<Counter>() == &counter
                            ? "~Ticks, counter alive"
                            : "~Ticks, counter gone");
    }
    Counter& counter;
};

struct Late final : EngineSubsystem {
    ~Late() override { Log().push_back("~Late"); }
};

// Uses a subsystem from its OnDestroy, as a behaviour torn down with the engine does; the
// first asks for one nobody had made yet.
struct Holder : Behaviour {
    void OnDestroy() override {
        Engine::Current().Subsystem<Late>();
        ++Engine::Current().Subsystem<Counter>().count;
        Log().push_back("OnDestroy");
    }
};
}  // namespace

TEST(Subsystem, TwoEnginesHaveTheirOwnAndAnInnerOneLeavesTheOuterIntact) {
    Log().clear();
    ManualClock clock;
    Engine outer(clock);
    Ticks& outerTicks = outer.Subsystem<Ticks>();
    EXPECT_EQ(&outer.Subsystem<Ticks>(), &outerTicks);  // one per engine
    {
        Engine inner(clock);
        EXPECT_EQ(inner.FindSubsystem<Ticks>(), nullptr);
        Ticks& innerTicks = inner.Subsystem<Ticks>();
        EXPECT_NE(&innerTicks, &outerTicks);
        inner.Frame();
        inner.Frame();
        EXPECT_EQ(innerTicks.counter.count, 2);
        EXPECT_EQ(outerTicks.counter.count, 0);
    }
    outer.Frame();
    EXPECT_EQ(&outer.Subsystem<Ticks>(), &outerTicks);
    EXPECT_EQ(outerTicks.counter.count, 1);
}

TEST(Subsystem, MadeInsideAnothersCreationAndDestroyedNewestFirstAfterTheObjects) {
    Log().clear();
    {
        ManualClock clock;
        Engine engine(clock);
        engine.Subsystem<Ticks>();  // makes the Counter while being made
        EXPECT_EQ(Log(), (std::vector<std::string>{"Ticks"}));
        GameObject::Create("Holder")->AddComponent<Holder>();
        engine.Frame();
    }
    // The behaviour's OnDestroy still reaches the Counter and makes a Late; then the newest
    // goes first: Late, the Ticks, and the Counter that the Ticks was made on.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Ticks", "OnDestroy", "~Late",
                                               "~Ticks, counter alive", "~Counter"}));
}

struct Selfish final : EngineSubsystem {
    explicit Selfish(Engine& engine) { engine.Subsystem<Selfish>(); }
};

TEST(SubsystemDeathTest, AskingForItselfWhileBeingMadeStopsWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ManualClock clock;
            Engine engine(clock);
            engine.Subsystem<Selfish>();
        },
        "asked for itself while it was being made");
}
