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
    // Disabling the probe while its object is inactive separates the two conditions: activating
    // the object gives only the awake line, and the enable line needs SetEnabled.
    p->SetEnabled(false);
    RunFrames(1);
    EXPECT_TRUE(ProbeLog().empty());
    go->SetActive(true);
    // A disabled behaviour still wakes once its object is active, but is not enabled.
    EXPECT_EQ(ProbeLog(), (Lines{"awake:B"}));
    p->SetEnabled(true);
    // A 1 ms frame is too short to bring a fixed step, so no "fixed:B" line is expected.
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
    // This frame gets Start out of the way, so the later lists hold only what SetActive causes.
    RunFrames(1, 0.001);
    ProbeLog().clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched by its parent. That is how reactivating the parent can
    // bring the child back without a call on it.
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
    // Searches skip the object as soon as Destroy is called, although the reference still holds
    // and the object still gets Update and LateUpdate in this frame.
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    RunFrames(1, 0.001);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ProbeLog(), (Lines{"update:D", "late:D", "disable:D", "destroy:D"}));
}

// The frame's destroys go in one batch: what an OnDestroy finds in the world during it is only
// what is still alive, and afterwards the world lists the survivors in creation order.
TEST_F(Lifecycle, AnOnDestroyInABatchSeesOnlyLiveObjects) {
    struct Searcher : Behaviour {
        std::vector<std::string>* seen;
        void OnDestroy() override {
            std::string names;
            for (Probe* p : FindObjectsOfType<Probe>(true)) names += p->name();
            seen->push_back(names + "/" + (FindObjectByName("Keep") ? "Keep" : "-"));
        }
    };
    ProbeLog().clear();
    std::vector<std::string> seen;
    std::vector<GameObject*> doomed;
    for (const char* name : {"A", "B", "Keep", "C"}) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Probe>();
        if (std::string(name) != "Keep") {
            go->AddComponent<Searcher>()->seen = &seen;
            doomed.push_back(go);
        }
    }
    RunFrames(1, 0.001);
    for (GameObject* go : doomed) Destroy(go);
    RunFrames(1, 0.001);
    EXPECT_EQ(seen, (Lines{"Keep/Keep", "Keep/Keep", "Keep/Keep"}));
    ASSERT_EQ(engine->objects().size(), 1u);
    EXPECT_EQ(engine->objects()[0]->name(), "Keep");
    EXPECT_EQ(FindObjectByName("Keep"), engine->objects()[0].get());
}

TEST_F(Lifecycle, BehaviourAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        void Update() override {
            // The guard limits this to one spawn. Without it the second frame would add another
            // object and its lines to the log.
            if (!spawned) spawned = GameObject::Create("Late")->AddComponent<Probe>();
        }
        Probe* spawned = nullptr;
    };
    GameObject::Create("S")->AddComponent<Spawner>();
    ProbeLog().clear();
    RunFrames(1, 0.001);
    // Late wakes inside the Update that creates it, but has no start line in the same frame.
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
    // The queued notice is delivered inside the next frame, ahead of that frame's update hooks, so
    // it must be the first line.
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
    // Ten frames of 0.05 s make 0.5 s, which is 25 fixed steps of 0.02 s.
    EXPECT_EQ(c->fixed, 25);
    Time::SetTimeScale(0.5f);
    // At half scale each 0.1 s frame counts as 0.05 s, so scaled time goes from 0.5 to 0.6 while
    // unscaled time goes from 0.5 to 0.7.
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
        // Both frames are long enough for a fixed step, so a probe that did start would show up
        // with start, fixed, update and late lines.
        RunFrames(2, 0.02);
        EXPECT_EQ(ProbeLog(), (Lines{"awake:D", "enable:D", "disable:D", "destroy:D"}))
            << static_cast<int>(target);
        // The parent is gone already when it was the target, and its reference is then empty.
        // Otherwise it is removed here, with one more frame to carry out the deferred removal
        // before the next round.
        if (left) Destroy(left.get());
        RunFrames(1);
    }
}

namespace {
// Calls DestroyImmediate on `target` from one of its hooks or a routine, then reads its own name:
// freed memory if the call went through while the caller was running.
struct Doomer : Behaviour {
    enum class From { Start, Update, Routine, OnDestroy };
    From from = From::Update;
    Object* target = nullptr;
    std::vector<std::string>* out = nullptr;
    int* actedIn = nullptr;  // the frame of the call
    void Start() override {
        if (from == From::Start) Act();
        if (from == From::Routine) StartCoroutine(Later());
    }
    void Update() override {
        // Update runs in each frame and a refused target lives on to the end of this one, so the
        // flag keeps the call to a single one.
        if (from == From::Update && !acted) Act();
    }
    void OnDestroy() override {
        if (from == From::OnDestroy) Act();
    }
    Routine Later() {
        // Waiting a frame makes the call come from a resumed routine instead of from Start. It
        // also puts the call in a later frame, which is why the frame number is recorded.
        co_await NextFrame();
        Act();
    }
    void Act() {
        acted = true;
        *actedIn = Time::frameCount();
        // Taken before the call, the reference tells right afterwards whether the target was
        // removed at once or is still there.
        Ref<Object> kept(target);
        DestroyImmediate(target);
        out->push_back(name() + (kept ? ": kept" : ": gone"));
    }
    bool acted = false;
};

struct ImmediateCase {
    const char* name;
    Doomer::From from;
    // The values index the targets array in the test, so their order must match it: Object is D,
    // Parent is P, Child is C and Itself is the doomer.
    enum Target { Object, Parent, Child, Itself } target;
    bool refused;  // an error naming Destroy, and the removal waits for the end of the frame
};
}  // namespace

// The doomer sits on D, between P and C. Removing D or P (or the doomer) now would free the code
// that is running; removing C from D's Update is safe, and from D's OnDestroy C already goes.
TEST_F(Lifecycle, DestroyImmediateOfRunningCodeWaitsForTheEndOfTheFrame) {
    const ImmediateCase cases[] = {
        {"own Update", Doomer::From::Update, ImmediateCase::Object, true},
        {"own Start", Doomer::From::Start, ImmediateCase::Object, true},
        {"own routine", Doomer::From::Routine, ImmediateCase::Object, true},
        {"parent from Update", Doomer::From::Update, ImmediateCase::Parent, true},
        {"parent from routine", Doomer::From::Routine, ImmediateCase::Parent, true},
        {"the behaviour itself", Doomer::From::Update, ImmediateCase::Itself, true},
        {"child from Update", Doomer::From::Update, ImmediateCase::Child, false},
        {"child from OnDestroy", Doomer::From::OnDestroy, ImmediateCase::Child, false},
    };
    for (const ImmediateCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        std::vector<std::string> out;
        int actedIn = 0;
        GameObject* p = GameObject::Create("P");
        GameObject* d = GameObject::Create("D");
        GameObject* child = GameObject::Create("C");
        d->transform()->SetParent(p->transform());
        child->transform()->SetParent(d->transform());
        auto* doomer = d->AddComponent<Doomer>();
        doomer->from = c.from;
        doomer->out = &out;
        doomer->actedIn = &actedIn;
        Object* targets[] = {d, p, child, doomer};
        doomer->target = targets[c.target];
        Ref<Object> target(doomer->target);
        // The name is copied now because the target no longer exists when the log is checked.
        const std::string targetName = doomer->target->name();
        Ref<GameObject> root(p);

        // Zero means not gone yet. It would equal an actedIn that was never set, but the check on
        // the output list below fails if the doomer did not act.
        int goneIn = 0;
        for (int frame = 1; frame <= 3 && !goneIn; ++frame) {
            // OnDestroy needs D itself to go. Destroy is deferred, so the hook runs within the
            // frame stepped next, and the recorded frame matches.
            if (frame == 2 && c.from == Doomer::From::OnDestroy) Destroy(d);
            RunFrames(1);
            if (!target) goneIn = Time::frameCount();
        }
        EXPECT_EQ(goneIn, actedIn);  // by the end of the frame of the call
        // The target outlives the call in two cases: when the call is refused, and when C is
        // already going down with D. The second is no mistake of the caller, so it logs no error.
        const char* mark = c.refused || c.from == Doomer::From::OnDestroy ? ": kept" : ": gone";
        EXPECT_EQ(out, (Lines{"D" + std::string(mark)}));
        EXPECT_EQ(log.Contains("DestroyImmediate of '" + targetName +
                               "' is not allowed from a hook or routine of it or of an object "
                               "under it; use Destroy, which removes it at the end of the frame."),
                  c.refused);
        // Counting the lines also rules out a second message, such as one from the deferred
        // removal.
        EXPECT_EQ(log.lines().size(), c.refused ? 1u : 0u);
        // P survives unless it was the target. No hook is running here, so it can be removed at
        // once, along with whatever is left under it.
        if (root) DestroyImmediate(root.get());
    }
}

// Each per-frame hook runs in its own slot, between the platform phases, and only for the
// behaviours that override it.
TEST_F(Lifecycle, FrameSlotsRunBetweenThePlatformPhases) {
    struct EverySlot : Behaviour {
        void FixedUpdate() override { ProbeLog().push_back("FixedUpdate"); }
        void Update() override { ProbeLog().push_back("Update"); }
        void LateUpdate() override { ProbeLog().push_back("LateUpdate"); }
        void OnGUI() override { ProbeLog().push_back("OnGUI"); }
    };
    struct GuiOnly : Behaviour {
        void OnGUI() override { ProbeLog().push_back("OnGUI only"); }
    };
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::PlatformEvents, "platform events"},
        {FramePhase::Physics, "physics"},
        {FramePhase::Tweens, "tweens"},
        {FramePhase::Animators, "animators"},
        {FramePhase::Render, "render"},
        {FramePhase::PostFrame, "post-frame"},
    };
    // Each hook keeps its own string copy of the label, as it runs long after this loop has ended.
    for (auto [phase, name] : phases)
        engine->AddHook(phase, [name = std::string(name)] { ProbeLog().push_back(name); });
    GameObject::Create("All")->AddComponent<EverySlot>();
    // Created second, so its line follows the one from EverySlot within the OnGUI slot. The hooks
    // it does not override leave no trace.
    GameObject::Create("Gui")->AddComponent<GuiOnly>();
    RunFrames(1, 0.001);  // Start, and no fixed step yet
    ProbeLog().clear();
    // With the 1 ms from the frame before, 21 ms have built up: enough for one step of 20 ms and
    // not for two.
    RunFrames(1, 0.02);  // one fixed step
    EXPECT_EQ(ProbeLog(),
              (Lines{"platform events", "FixedUpdate", "physics", "Update", "tweens", "animators",
                     "LateUpdate", "OnGUI", "OnGUI only", "render", "post-frame"}));
}
