#include <gtest/gtest.h>

#include "platform/engine/Event.h"

namespace {
struct Listener {
    std::vector<int> got;
    void On(int v) { got.push_back(v); }
};
}  // namespace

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
    Delegate<> second([&] { calls.push_back("second"); });
    Delegate<> first;
    first = Delegate<>([&] {
        calls.push_back("first");
        e -= second;
        e += [&] { calls.push_back("added"); };
    });
    e += first;
    e += second;
    e();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    e -= first;
    e();
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(Events, LambdaHandleRemovesOnlyItself) {
    Event<> e;
    int a = 0, b = 0;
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
    DestroyImmediate(gone);
    list.Invoke();
    EXPECT_EQ(door->opened, 1);
    EXPECT_FLOAT_EQ(door->amount, 0.5f);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(log.Contains("No method 'Missing' on 'Door'"));
}
