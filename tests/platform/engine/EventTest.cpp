/*
 * Covers three ways to call handlers: events with added and removed delegates, callback lists that
 * call registered methods by name with JSON arguments, and connections that own a subscription.
 * Much of it concerns changes made during a raise, which goes through a snapshot of the handlers.
 * A delegate removed in mid-raise is still called that time, whereas a disconnected connection is
 * skipped at once. Handlers write to vectors or counters that outlive them, so a test can check
 * afterwards who was called and in what order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace {
struct Listener {
    std::vector<int> got;
    void On(int v) { got.push_back(v); }
};
}  // namespace

// The same object and method are added twice and count as two entries, with each removal taking
// one. Raise 1 is therefore recorded twice, raise 2 once and raise 3 not at all.
TEST(Events, RemoveTakesOffOneMatchingEntry) {
    Event<int> e;
    Listener l;
    e += {&l, &Listener::On};
    e += {&l, &Listener::On};
    e(1);
    e -= {&l, &Listener::On};
    e(2);
    e -= {&l, &Listener::On};
    e -= {&l, &Listener::On};  // removing what is not there is harmless
    e(3);
    EXPECT_EQ(l.got, (std::vector<int>{1, 1, 2}));
}

TEST(Events, ChangesWhileRaisingApplyToTheNextRaise) {
    Event<> e;
    std::vector<std::string> calls;
    // Kept in a variable because the handler below removes it: a delegate made from a lambda can
    // be matched only through a copy of the same delegate.
    Delegate<> second([&] { calls.push_back("second"); });
    Delegate<> first;
    first = Delegate<>([&] {
        calls.push_back("first");
        // The raise already holds its list, so "second" still runs this time and "added" has to
        // wait for the next raise.
        e -= second;
        e += [&] { calls.push_back("added"); };
    });
    e += first;
    e += second;
    e();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // Without this the next raise would run "first" again and add yet another handler.
    e -= first;
    e();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(Events, LambdaHandleRemovesOnlyItself) {
    Event<> e;
    int a = 0, b = 0;
    // Two lambdas cannot be compared, so Add returns a handle that identifies this entry for
    // removal.
    auto ha = e.Add([&] { ++a; });
    e += [&] { ++b; };
    e -= ha;
    e();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

#include "platform/engine/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {
struct Door : Behaviour {
    int opened = 0;
    float amount = 0;
    void Open() { ++opened; }
    void OpenBy(float a) { amount = a; }
};
}  // namespace

using CallbackLists = EngineFixture;

TEST_F(CallbackLists, CallMethodsByNameAndSkipDestroyedTargets) {
    // Callback lists look methods up by name, so registration must come before Invoke.
    TypeRegistry::Instance().RegisterMethod("Open", &Door::Open);
    TypeRegistry::Instance().RegisterMethod("OpenBy", &Door::OpenBy);
    GameObject* go = GameObject::Create("Door");
    Door* door = go->AddComponent<Door>();
    GameObject* gone = GameObject::Create("Gone");
    CallbackList list;
    list.calls.push_back({door, "Open", nullptr});
    list.calls.push_back({go, "OpenBy", 0.5});  // an object target reaches its components
    list.calls.push_back({gone, "Open", nullptr});
    list.calls.push_back({door, "Missing", nullptr});
    int code = 0;
    list.listeners += [&] { ++code; };
    // The entry in the list still refers to the object when it is destroyed. Invoke has to notice
    // this and pass over it.
    DestroyImmediate(gone);
    list.Invoke();
    // The count of 1 comes from the door's own entry, so the call aimed at the destroyed object
    // did not land anywhere else.
    EXPECT_EQ(door->opened, 1);
    EXPECT_FLOAT_EQ(door->amount, 0.5f);
    // The entry with an unknown method is logged and does not keep the listener added in code from
    // being called.
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(log.Contains("No method 'Missing' on 'Door'"));
}

namespace {
// Has one setter for each kind of argument under test. They share a counter, so a count of 0
// proves that none of them ran.
struct Dial : Behaviour {
    int calls = 0;
    void SetAmount(float) { ++calls; }
    void SetCount(int) { ++calls; }
    void SetLabel(std::string) { ++calls; }
    void SetOffset(glm::vec3) { ++calls; }
    void SetFlag(bool) { ++calls; }
    void SetTarget(Ref<GameObject>) { ++calls; }
};
}  // namespace

TEST_F(CallbackLists, ABadArgumentIsReportedWithObjectAndMethodAndNothingIsCalled) {
    auto& types = TypeRegistry::Instance();
    types.RegisterMethod("SetAmount", &Dial::SetAmount);
    types.RegisterMethod("SetCount", &Dial::SetCount);
    types.RegisterMethod("SetLabel", &Dial::SetLabel);
    types.RegisterMethod("SetOffset", &Dial::SetOffset);
    types.RegisterMethod("SetFlag", &Dial::SetFlag);
    types.RegisterMethod("SetTarget", &Dial::SetTarget);
    struct Case {
        const char* method;
        Json argument;
        std::string logged;
    };
    // Wrong kinds of value and numbers that do not fit are told apart: 1e39 is a number but
    // exceeds the float maximum of about 3.4e38, and 10000000000 exceeds a 32-bit int, while 2.5
    // is no integer at all. The last case shows that long arguments are shortened in the log: the
    // opening quote and 59 letters make 60 characters, followed by dots.
    const std::vector<Case> cases = {
        {"SetAmount", "wide", "method 'SetAmount': argument \"wide\": wrong type"},
        {"SetAmount", 1e39, "method 'SetAmount': argument 1e+39: number out of range"},
        {"SetCount", 2.5, "method 'SetCount': argument 2.5: wrong type"},
        {"SetCount", 10000000000LL, "method 'SetCount': argument 10000000000: number out of range"},
        {"SetLabel", 5, "method 'SetLabel': argument 5: wrong type"},
        {"SetOffset", Json{{"x", "left"}},
         "method 'SetOffset': argument {\"x\":\"left\"}: wrong type"},
        {"SetFlag", Json::array({1}), "method 'SetFlag': argument [1]: wrong type"},
        {"SetTarget", Json{{"object", 1}}, "references need a scene"},
        {"SetCount", std::string(200, 'a'),
         "argument \"" + std::string(59, 'a') + "...: wrong type"},
    };
    GameObject* go = GameObject::Create("Dial");
    Dial* dial = go->AddComponent<Dial>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.argument.dump());
        // Cleared for each case, so that a message from an earlier one cannot satisfy the checks
        // below.
        log.Clear();
        CallbackList list;
        list.calls.push_back({go, c.method, c.argument});  // reached through the object
        list.Invoke();
        // The counter is never reset, so a call made by any earlier case would show here as well.
        EXPECT_EQ(dial->calls, 0);
        EXPECT_TRUE(log.Contains("object 'Dial': method '" + std::string(c.method) + "'"));
        EXPECT_TRUE(log.Contains(c.logged));
        // A rejected argument must not also be reported as an unknown method, although the call
        // goes through the object and has to search its components.
        EXPECT_FALSE(log.Contains("No method"));
    }
    // The same methods with arguments that read are called, and an absent one is the default.
    CallbackList good;
    // Seven entries, two of them with a null argument: it becomes an empty reference for SetTarget
    // and the default int for SetCount.
    good.calls = {{dial, "SetAmount", 0.5},   {dial, "SetCount", 3},
                  {dial, "SetLabel", "x"},    {dial, "SetOffset", Json::array({1, 2, 3})},
                  {dial, "SetFlag", true},    {dial, "SetTarget", nullptr},
                  {dial, "SetCount", nullptr}};
    log.Clear();
    good.Invoke();
    EXPECT_EQ(dial->calls, 7);
    EXPECT_TRUE(log.lines().empty());
}

namespace {
// Keeps its subscription as a component does: the connection is a member.
struct Subscriber {
    std::vector<int>* got = nullptr;
    // Destroying the subscriber destroys this member, which ends the subscription without further
    // code.
    Connection connection;
    void On(int v) { got->push_back(v); }
};
}  // namespace

TEST(Connections, EndingOneTakesOffExactlyItsHandler) {
    // Each way a connection ends, beside a twin (same object and method) that must stay.
    const std::vector<std::pair<const char*, std::function<void(Connection&)>>> endings = {
        {"disconnect", [](Connection& c) { c.Disconnect(); }},
        {"assign empty", [](Connection& c) { c = Connection(); }},
        {"destroyed", [](Connection& c) { std::optional<Connection> gone(std::move(c)); }},
    };
    for (const auto& [how, end] : endings) {
        SCOPED_TRACE(how);
        Event<int> e;
        Listener l;
        Connection ended = e.Connect({&l, &Listener::On});
        // Both entries have an equal object and method, so removal by comparing delegates could
        // not tell them apart; the connection must know its own entry.
        Connection twin = e.Connect({&l, &Listener::On});
        end(ended);
        EXPECT_FALSE(ended.connected());
        EXPECT_TRUE(twin.connected());
        e(1);
        // A single 1 means that exactly one of the two entries was left to call.
        EXPECT_EQ(l.got, (std::vector<int>{1}));
        end(ended);  // ending twice is harmless and leaves the twin alone
        EXPECT_EQ(e.count(), 1u);
    }
}

TEST(Connections, AMovedConnectionOwnsTheHandler) {
    Event<int> e;
    Listener l;
    Connection moved;
    {
        Connection original = e.Connect({&l, &Listener::On});
        // Ownership passes to the outer variable, which leaves the original empty.
        moved = std::move(original);
        EXPECT_FALSE(original.connected());
    }  // the moved-from original ends here and must not take the handler with it
    e(1);
    EXPECT_TRUE(moved.connected());
    Connection other = e.Connect([](int) {});
    moved = std::move(other);  // assigning over a live connection ends the handler it held
    e(2);
    // The listener saw raise 1 but not raise 2, because its handler ended with the assignment. The
    // one handler still counted is the empty lambda.
    EXPECT_EQ(l.got, (std::vector<int>{1}));
    EXPECT_EQ(e.count(), 1u);
}

TEST(Connections, OutliveTheirEvent) {
    std::vector<int> got;
    Subscriber s{&got};
    auto e = std::make_unique<Event<int>>();
    s.connection = e->Connect({&s, &Subscriber::On});
    (*e)(1);
    // The event goes first while the connection still exists, so the connection has to learn of it
    // and stop pointing at the event.
    e.reset();
    EXPECT_FALSE(s.connection.connected());
    s.connection.Disconnect();  // reaches nothing freed (the sanitized build checks)
    EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST(Connections, DisconnectingDuringARaiseSkipsTheHandlerInThatRaise) {
    Event<int> e;
    std::vector<int> got;
    // Held by pointer so that the subscriber can be destroyed from inside a handler. Its results
    // go to the outer vector, which is still there afterwards.
    auto later = std::make_unique<Subscriber>(Subscriber{&got});
    auto self = std::make_unique<Subscriber>(Subscriber{&got});
    // The first handler destroys a subscriber further down the list, as destroying its object
    // would; the snapshot still lists it, but it must not be reached.
    Connection first = e.Connect([&](int v) {
        // The sign or offset of a recorded value tells who wrote it: negative for the first
        // handler, 100 for the second, 1000 for the last and 2000 for the one added during the
        // raise. The plain value would come from the destroyed subscriber and must not appear.
        got.push_back(-v);
        later.reset();
    });
    self->connection = e.Connect([&](int v) {
        got.push_back(100 + v);
        self->connection.Disconnect();  // its own, mid-call
    });
    later->connection = e.Connect({later.get(), &Subscriber::On});
    // Declared before the last handler, which captures it, and empty until that handler fills it.
    // The check there keeps the second raise from adding another.
    Connection added;
    Connection last = e.Connect([&](int v) {
        got.push_back(1000 + v);
        if (!added.connected()) added = e.Connect([&](int w) { got.push_back(2000 + w); });
    });
    e(1);
    EXPECT_EQ(got, (std::vector<int>{-1, 101, 1001}));  // the one added mid-raise waits
    got.clear();
    e(2);
    // The second handler ended its own connection during raise 1 and is gone, while the one added
    // then is now called at the end.
    EXPECT_EQ(got, (std::vector<int>{-2, 1002, 2002}));
}

TEST(Connections, AHandlerMayDestroyTheEventItIsRaisedFrom) {
    auto e = std::make_unique<Event<>>();
    std::vector<std::string> calls;
    Connection owner = e->Connect([&] {
        calls.push_back("owner");
        // The raise is still running in the event destroyed here, so it must continue from data
        // that does not belong to the event.
        e.reset();  // its object is destroyed from inside the raise
    });
    Connection after = e->Connect([&] { calls.push_back("after"); });
    (*e)();
    // Unlike a disconnect, destroying the event does not skip the handlers still to come: "after"
    // is called in this raise, and its connection then reports that it has ended.
    EXPECT_EQ(calls, (std::vector<std::string>{"owner", "after"}));
    EXPECT_FALSE(after.connected());
}
