#include <gtest/gtest.h>

#include "src/app/Singleton.h"
#include "tests/support/EngineFixture.h"

namespace {
struct Service : Vexo::Util::Singleton<Service> {};
// Own wake-up, no registration: found lazily, keeps duplicates.
struct Lazy : Vexo::Util::Singleton<Lazy> {
    void Awake() override {}
};
}  // namespace

using Singletons = EngineFixture;

TEST_F(Singletons, FirstAccessCreatesObjectNamedAfterClass) {
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name(), "Service");
    EXPECT_EQ(Service::Instance(), s);
    EXPECT_TRUE(Service::IsInstantiated());
    EXPECT_EQ(engine->objects().size(), 1u);
}

TEST_F(Singletons, SecondToWakeDestroysItsObject) {
    GameObject* first = GameObject::Create("First");
    Service* a = first->AddComponent<Service>();
    GameObject* second = GameObject::Create("Second");
    Ref<GameObject> secondRef(second);
    second->AddComponent<Service>();
    EXPECT_TRUE(log.Contains("Destroying Second as First is already the instance."));
    RunFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Service::Instance(), a);
}

TEST_F(Singletons, DestroyedInstanceCountsAsEmpty) {
    Service* a = Service::Instance();
    DestroyImmediate(a->gameObject());
    EXPECT_FALSE(Service::IsInstantiated());
    GameObject* other = GameObject::Create("Placed");
    other->SetActive(false);
    other->AddComponent<Service>();
    // Inactive components are not found, so a new one is made.
    Service* b = Service::Instance();
    EXPECT_EQ(b->gameObject()->name(), "Service");
}

TEST_F(Singletons, ServiceWithOwnWakeUpIsFoundLazilyAndKeepsDuplicates) {
    Lazy* a = GameObject::Create("A")->AddComponent<Lazy>();
    GameObject::Create("B")->AddComponent<Lazy>();
    RunFrames(1);
    EXPECT_FALSE(Lazy::IsInstantiated());
    EXPECT_EQ(Lazy::Instance(), a);
    EXPECT_EQ(FindObjectsOfType<Lazy>().size(), 2u);
    EXPECT_FALSE(log.Contains("Destroying"));
}
