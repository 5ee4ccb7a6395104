#include <gtest/gtest.h>

#include "tests/platform/physics/PhysicsFixture.h"

namespace {
// Records trigger messages as "enter:Other@step" into a shared list.
std::vector<std::string>& Messages() {
    static std::vector<std::string> list;
    return list;
}

struct Listener : Behaviour {
    void OnTriggerEnter(Collider* other) override {
        Messages().push_back(name() + " enter " + other->name());
    }
    void OnTriggerExit(Collider* other) override {
        Messages().push_back(name() + " exit " + other->name());
    }
};

// Waits for fixed steps and notes what it saw inside the step's routine resume.
struct StepWaiter : Behaviour {
    int steps = 0;
    size_t messagesSeen = 0;
    Routine Watch() {
        for (;;) {
            co_await FixedStep();
            ++steps;
            messagesSeen = Messages().size();
        }
    }
    void Start() override { StartCoroutine(Watch()); }
};

class Triggers : public PhysicsFixture {
protected:
    Triggers() {
        Messages().clear();
        volume = Place<BoxCollider>("Volume", {0, 0, 0}, [](auto* b) {
            b->isTrigger = true;
            b->size = {2, 2, 2};
        });
        volume->gameObject()->AddComponent<Listener>();
        walker = Place<SphereCollider>("Walker", {0, 0, -5}, [](auto* s) { s->radius = 0.25f; });
        walker->gameObject()->AddComponent<Rigidbody>();
        walker->gameObject()->AddComponent<Listener>();
    }
    void WalkTo(float z) {
        walker->transform()->SetPosition({0, 0, z});
        RunFrames(2);  // at least one fixed step of 0.02 s
    }
    BoxCollider* volume = nullptr;
    SphereCollider* walker = nullptr;
};
}  // namespace

TEST_F(Triggers, ABodyWalkingThroughEntersOnceAndLeavesOnce) {
    WalkTo(-2);
    EXPECT_TRUE(Messages().empty());
    WalkTo(-1.2f);  // the sphere's edge reaches into the volume
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Volume enter Walker", "Walker enter Volume"}));
    WalkTo(0);
    WalkTo(0.5f);
    EXPECT_EQ(Messages().size(), 2u);  // staying inside says nothing
    WalkTo(3);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Volume enter Walker", "Walker enter Volume",
                                                    "Volume exit Walker", "Walker exit Volume"}));
}

TEST_F(Triggers, OnlyBodiesAndOnlyTriggers) {
    struct Case {
        const char* name;
        bool walkerIsBody;
        bool detectCollisions;
        bool volumeIsTrigger;
        size_t messages;
    };
    const Case cases[] = {
        {"body into trigger", true, true, true, 2},
        {"no body", false, true, true, 0},
        {"body that detects nothing", true, false, true, 0},
        {"solid volume", true, true, false, 0},
    };
    for (const Case& c : cases) {
        Messages().clear();
        WalkTo(-5);
        if (!c.walkerIsBody) walker->GetComponent<Rigidbody>()->SetEnabled(false);
        walker->GetComponent<Rigidbody>()->detectCollisions = c.detectCollisions;
        volume->isTrigger = c.volumeIsTrigger;
        RunFrames(2);
        WalkTo(0);
        EXPECT_EQ(Messages().size(), c.messages) << c.name;
        WalkTo(-5);
        walker->GetComponent<Rigidbody>()->SetEnabled(true);
        walker->GetComponent<Rigidbody>()->detectCollisions = true;
        volume->isTrigger = true;
        RunFrames(2);
    }
}

// The body may sit on a parent (the AR camera's rig); a routine waiting for the fixed step
// runs after that step's messages.
TEST_F(Triggers, BodyOnAParentAndRoutinesAfterTheStep) {
    DestroyImmediate(walker->GetComponent<Rigidbody>());
    GameObject* rig = GameObject::Create("Rig");
    rig->AddComponent<Rigidbody>();
    walker->transform()->SetParent(rig->transform());
    auto* waiter = Make<StepWaiter>();
    RunFrames(2);
    const int stepsBefore = waiter->steps;
    EXPECT_GT(stepsBefore, 0);
    rig->transform()->SetPosition({0, 0, 5});  // walker at z = 0
    clock.Advance(0.02);
    engine->Frame();
    EXPECT_EQ(waiter->steps, stepsBefore + 1);
    EXPECT_EQ(waiter->messagesSeen, 2u);
}

TEST_F(Triggers, DisablingInsideLeavesQuietlyAndReenablingEntersAgain) {
    WalkTo(0);
    ASSERT_EQ(Messages().size(), 2u);
    walker->gameObject()->SetActive(false);
    RunFrames(3);
    EXPECT_EQ(Messages().size(), 2u);
    walker->gameObject()->SetActive(true);
    RunFrames(3);
    EXPECT_EQ(Messages().size(), 4u);
    DestroyImmediate(volume->gameObject());
    RunFrames(3);
    EXPECT_EQ(Messages().size(), 4u);
}

// A behaviour that destroys its own object from a trigger message is still running: the object
// goes at the end of the frame, as from any other hook.
struct SelfDestroyer : Behaviour {
    int entered = 0;
    void OnTriggerEnter(Collider*) override {
        DestroyImmediate(gameObject());
        ++entered;  // still its own memory
    }
};

TEST_F(Triggers, DestroyImmediateOfItselfFromATriggerWaitsForTheEndOfTheFrame) {
    GameObject* go = walker->gameObject();
    auto* destroyer = go->AddComponent<SelfDestroyer>();
    Ref<GameObject> ref(go);
    log.Clear();
    walker->transform()->SetPosition({0, 0, -1.2f});
    RunFrames(2);
    EXPECT_FALSE(ref) << "gone by the end of the frame";
    EXPECT_EQ(log.Count("use Destroy"), 1);
    (void)destroyer;
}
