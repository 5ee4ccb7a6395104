#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

using Lifecycle = EngineFixture;
using Lines = std::vector<std::string>;

TEST_F(Lifecycle, OneFrameRunsHooksInOrder) {
    ProbeLog().clear();
    GameObject::Create("A")->AddComponent<Probe>();
    EXPECT_EQ(ProbeLog(), (Lines{"awake:A", "enable:A"}));
    ProbeLog().clear();
    // A 20 ms frame holds exactly one fixed step.
    RunFrames(1, 0.02);
    EXPECT_EQ(ProbeLog(), (Lines{"start:A", "fixed:A", "update:A", "late:A"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
    ProbeLog().clear();
    GameObject* go = GameObject::Create("B");
    go->SetActive(false);
    Probe* p = go->AddComponent<Probe>();
    p->SetEnabled(false);
    RunFrames(1);
    EXPECT_TRUE(ProbeLog().empty());
    go->SetActive(true);
    // A disabled behaviour still wakes once its object is active, but is not enabled.
    EXPECT_EQ(ProbeLog(), (Lines{"awake:B"}));
    p->SetEnabled(true);
    RunFrames(1, 0.001);
    EXPECT_EQ(ProbeLog(), (Lines{"awake:B", "enable:B", "start:B", "update:B", "late:B"}));
}

TEST_F(Lifecycle, DeactivatingParentDisablesChildrenAndReactivationDoesNotWakeAgain) {
    ProbeLog().clear();
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform());
    parent->AddComponent<Probe>();
    child->AddComponent<Probe>();
    RunFrames(1, 0.001);
    ProbeLog().clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(ProbeLog(), (Lines{"disable:P", "disable:C"}));
    ProbeLog().clear();
    parent->SetActive(true);
    EXPECT_EQ(ProbeLog(), (Lines{"enable:P", "enable:C"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrame) {
    ProbeLog().clear();
    GameObject* go = GameObject::Create("D");
    go->AddComponent<Probe>();
    Ref<GameObject> ref(go);
    RunFrames(1, 0.001);
    ProbeLog().clear();
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    RunFrames(1, 0.001);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ProbeLog(), (Lines{"update:D", "late:D", "disable:D", "destroy:D"}));
}

TEST_F(Lifecycle, BehaviourAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        void Update() override {
            if (!spawned) spawned = GameObject::Create("Late")->AddComponent<Probe>();
        }
        Probe* spawned = nullptr;
    };
    GameObject::Create("S")->AddComponent<Spawner>();
    ProbeLog().clear();
    RunFrames(1, 0.001);
    EXPECT_EQ(ProbeLog(), (Lines{"awake:Late", "enable:Late"}));
    ProbeLog().clear();
    RunFrames(1, 0.001);
    EXPECT_EQ(ProbeLog(), (Lines{"start:Late", "update:Late", "late:Late"}));
}

TEST_F(Lifecycle, PauseNoticeReachesEnabledBehaviours) {
    ProbeLog().clear();
    GameObject::Create("A")->AddComponent<Probe>();
    GameObject::Create("Off")->AddComponent<Probe>()->SetEnabled(false);
    RunFrames(1, 0.001);
    ProbeLog().clear();
    engine->QueuePause(true);
    RunFrames(1, 0.001);
    EXPECT_EQ(ProbeLog().front(), "pause:A");
    EXPECT_EQ(std::count(ProbeLog().begin(), ProbeLog().end(), "pause:Off"), 0);
}

TEST_F(Lifecycle, TimeAdvancesWithScaleAndFixedSteps) {
    struct Counter : Behaviour {
        void FixedUpdate() override { ++fixed; }
        int fixed = 0;
    };
    auto* c = GameObject::Create("T")->AddComponent<Counter>();
    RunFrames(10, 0.05);
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
    EXPECT_EQ(c->fixed, 25);
    Time::SetTimeScale(0.5f);
    RunFrames(2, 0.1);
    EXPECT_NEAR(Time::time(), 0.6, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.7, 1e-6);
    EXPECT_NEAR(Time::deltaTime(), 0.05, 1e-6);
    EXPECT_EQ(Time::frameCount(), 12);
}

// Destroyed before its first frame, whether the object, a parent or the behaviour itself was
// named: no Start, so none of its frames run, and it still gets its OnDestroy.
TEST_F(Lifecycle, DestroyedBeforeItsFirstFrameNeverStarts) {
    enum class Target { Object, Parent, Behaviour };
    for (Target target : {Target::Object, Target::Parent, Target::Behaviour}) {
        ProbeLog().clear();
        GameObject* parent = GameObject::Create("P");
        Ref<GameObject> left(parent);
        GameObject* go = GameObject::Create("D");
        go->transform()->SetParent(parent->transform());
        Probe* probe = go->AddComponent<Probe>();
        Object* doomed = target == Target::Object   ? static_cast<Object*>(go)
                         : target == Target::Parent ? static_cast<Object*>(parent)
                                                    : static_cast<Object*>(probe);
        Destroy(doomed);
        RunFrames(2, 0.02);
        EXPECT_EQ(ProbeLog(), (Lines{"awake:D", "enable:D", "disable:D", "destroy:D"}))
            << static_cast<int>(target);
        if (left) Destroy(left.get());
        RunFrames(1);
    }
}
