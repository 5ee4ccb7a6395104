// The animator on the manual clock: transitions, cross-fades, state enter/exit order, animation
// events and the IK pass, on a small tree with clips made in code.
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/Animator.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {

// Shared by the probes of all tests in the process, which is why the fixture's constructor clears
// it. It is separate from the fixture's `log`, which holds the engine's messages.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Declared early because OrderProbe's callbacks look this type up; their bodies stand after its
// definition, where GetComponent can use the complete type.
class EventProbe;

// Reaches the component on the animator's object, as a character's state relay does.
class OrderProbe : public StateMachineBehaviour {
public:
    std::string tag = "";
    template <class V>
    void Fields(V& v) {
        // The key has to match the one under "fields" in kController. End sets it to "!", so its
        // entry is recorded as "enter:End!@0", which shows that the value arrived.
        v("tag", tag);
    }
    void OnStateEnter(Animator& a, const AnimatorStateInfo& s, int layer) override;
    void OnStateExit(Animator& a, const AnimatorStateInfo& s, int layer) override;
};

class EventProbe : public Behaviour {
public:
    void Record(const std::string& line) { Log().push_back(line); }
    // OnMark uses this without a null check, so it must be set before a frame can raise an event;
    // the fixture does so right after adding the probe.
    Animator* animator = nullptr;
    std::vector<std::pair<int, float>> marks;  // argument, normalized time of the state then
    // Called by name through the TypeRegistry entry made in the fixture. It reads the state's
    // clock at the moment of the call, which lets a test measure how late an event came.
    void OnMark(int n) {
        marks.emplace_back(n, animator->GetCurrentAnimatorStateInfo(0).normalizedTime);
    }
};

void OrderProbe::OnStateEnter(Animator& a, const AnimatorStateInfo& s, int layer) {
    // Without an EventProbe on the object nothing is recorded, which lets
    // EventsWithoutAReceiverAreReported destroy the probe and still change states.
    if (auto* p = a.GetComponent<EventProbe>())
        p->Record("enter:" + s.name + tag + "@" + std::to_string(layer));
}
void OrderProbe::OnStateExit(Animator& a, const AnimatorStateInfo& s, int layer) {
    if (auto* p = a.GetComponent<EventProbe>())
        p->Record("exit:" + s.name + tag + "@" + std::to_string(layer));
}

class IKProbe : public Behaviour, public AnimatorIKReceiver {
public:
    Animator* animator = nullptr;
    glm::vec3 hand{0}, look{0};
    float weight = 1;
    std::vector<int> layers;
    // Sets the goals and weights afresh on each pass, because they do not carry over to the next
    // one. Changing `hand`, `look` or `weight` between frames therefore takes effect on the next
    // pass.
    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        animator->SetIKPosition(AvatarIKGoal::LeftHand, hand);
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
        animator->SetLookAtPosition(look);
        animator->SetLookAtWeight(weight);
    }
};

// A clip that holds the node "Node" at x from `from` to `to` over `length` seconds.
std::shared_ptr<AnimationClip> Slide(const std::string& name, float from, float to, float length) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    AnimationChannel c;
    // Must match the name of the child that the fixture creates under the figure, or the slide
    // moves nothing.
    c.path = "Node";
    c.property = AnimatedProperty::Translation;
    c.times = {0, length};
    c.values = {from, 0, 0, to, 0, 0};
    clip->channels.push_back(c);
    // Has to follow the push, since the length can come only from the channels already in the
    // clip.
    clip->RecalculateLength();
    return clip;
}

// Go leads from Idle to Walk, and a Level above 2 leads from Idle to End. Walk fades into End over
// 0.25 once it has played through. End returns to Idle from its half-way point, but only while
// Calm is off; Calm defaults to on, so End normally holds. Reset leads to Idle from the other
// states. The clips are attached by position in the fixture, so reordering the states here means
// reordering them there.
const char* kController = R"({
  "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Reset", "type": "Trigger"},
                 {"name": "Level", "type": "Int"}, {"name": "Calm", "type": "Bool", "default": 1}],
  "layers": [{"name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": "", "loop": true, "behaviours": [{"type": "OrderProbe"}],
       "transitions": [{"to": "Walk", "conditions": [{"parameter": "Go"}]},
                       {"to": "End", "conditions": [{"parameter": "Level", "mode": "Greater", "threshold": 2}]}]},
      {"name": "Walk", "behaviours": [{"type": "OrderProbe"}],
       "events": [{"time": 0.25, "function": "OnMark", "argument": 1}, {"time": 0.75, "function": "OnMark", "argument": 2}],
       "transitions": [{"to": "End", "hasExitTime": true, "exitTime": 1, "duration": 0.25}]},
      {"name": "End", "behaviours": [{"type": "OrderProbe", "fields": {"tag": "!"}}],
       "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 0.5,
                        "conditions": [{"parameter": "Calm", "mode": "IfNot"}]}]}],
    "anyStateTransitions": [{"to": "Idle", "canTransitionToSelf": false, "conditions": [{"parameter": "Reset"}]}]}]})";

class AnimatorTest : public EngineFixture {
protected:
    AnimatorTest() {
        // The fixture is built anew for each test, but the types go into process-wide registries,
        // so the static initializer registers them once. It runs before the parse, whose text
        // names OrderProbe.
        static bool once = [] {
            RegisterAnimTypes();
            StateMachineBehaviours::Register<OrderProbe>("OrderProbe");
            TypeRegistry::Instance().RegisterMethod<EventProbe, int>("OnMark", &EventProbe::OnMark);
            return true;
        }();
        (void)once;
        Log().clear();
        auto parsed = AnimatorController::Parse(kController, "test.controller.json");
        EXPECT_EQ(parsed.error(), "");
        controller = *parsed;
        auto& states = controller->layers[0].states;
        // The poses tell the states apart through X(): Idle holds 0, Walk slides from 0 to 1 and
        // End holds 3. All three clips last one second, so normalized time and seconds at speed 1
        // are the same number.
        states[0].clip = Slide("Idle", 0, 0, 1);
        states[1].clip = Slide("Walk", 0, 1, 1);
        states[2].clip = Slide("End", 3, 3, 1);
        root = GameObject::Create("Figure");
        node = GameObject::Create("Node");
        node->transform()->SetParent(root->transform(), false);
        animator = root->AddComponent<Animator>();
        probe = root->AddComponent<EventProbe>();
        probe->animator = animator;
        animator->SetController(controller);
    }

    // During a cross-fade this is still the state being left; the one being entered comes from
    // GetNextAnimatorStateInfo.
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    float X() const { return node->transform()->localPosition().x; }

    std::shared_ptr<AnimatorController> controller;
    GameObject* root = nullptr;
    GameObject* node = nullptr;
    Animator* animator = nullptr;
    EventProbe* probe = nullptr;
};

struct TransitionCase {
    const char* name;
    std::function<void(Animator&)> before;
    double seconds;  // run this long after `before`
    const char* state;
    bool inTransition;
};

TEST_F(AnimatorTest, TransitionsFollowTriggersExitTimesConditionsAndAnyState) {
    // Walk lasts 1 second and its fade 0.25, so the fade spans 1 to 1.25: 1.05 seconds falls
    // inside it and 1.3 after it. End's exit time is 0.5, so 0.4 is too early to leave and 0.55 is
    // late enough.
    const TransitionCase cases[] = {
        {"nothing set: the default state loops", [](Animator&) {}, 2.5, "Idle", false},
        {"a trigger cuts at once", [](Animator& a) { a.SetTrigger("Go"); }, 0.0, "Walk", false},
        {"exit time starts the cross-fade", [](Animator& a) { a.SetTrigger("Go"); }, 1.05, "Walk",
         true},
        {"the cross-fade ends after its duration", [](Animator& a) { a.SetTrigger("Go"); }, 1.3,
         "End", false},
        {"an int condition", [](Animator& a) { a.SetInteger("Level", 3); }, 0.0, "End", false},
        {"a bool condition waits for its exit time",
         [](Animator& a) {
             a.Play("End");
             a.SetBool("Calm", false);
         },
         0.4, "End", false},
        {"... and then leaves",
         [](Animator& a) {
             a.Play("End");
             a.SetBool("Calm", false);
         },
         0.55, "Idle", false},
        {"a held bool keeps the state", [](Animator& a) { a.Play("End"); }, 0.55, "End", false},
        {"any-state reset from another state",
         [](Animator& a) {
             a.Play("Walk");
             a.SetTrigger("Reset");
         },
         0.0, "Idle", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        animator->SetController(controller);  // fresh start
        // A trigger stays set until a transition takes it, so one left over from an earlier case
        // could fire in this one.
        for (auto* p : {"Go", "Reset"}) animator->ResetTrigger(p);
        // Settles the animator in its default state before the case acts. The frame after `before`
        // is the one in which the cases with 0 seconds see their change.
        RunFrames(1);
        c.before(*animator);
        RunFrames(1);
        RunFor(c.seconds);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(animator->IsInTransition(0), c.inTransition);
    }
}

TEST_F(AnimatorTest, AnyStateTransitionSkipsItsOwnStateAndKeepsTheTrigger) {
    RunFrames(2);
    animator->SetTrigger("Reset");
    // Idle is the target of the any-state transition, and canTransitionToSelf is false, so Reset
    // finds nothing to take it while Idle is current.
    RunFrames(2);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(animator->IsTriggerSet("Reset")) << "a trigger no transition took stays set";
    animator->SetTrigger("Go");
    // One transition is taken in this frame: Go moves to Walk, and Reset has to wait for the next
    // frame although it was set first.
    RunFrames(1);
    EXPECT_EQ(State(), "Walk");
    RunFrames(1);
    EXPECT_EQ(State(), "Idle") << "the waiting reset fires from the next state";
    EXPECT_FALSE(animator->IsTriggerSet("Reset"));
}

TEST_F(AnimatorTest, CrossFadeBlendsThePoseByElapsedTime) {
    RunFrames(1);
    animator->SetTrigger("Go");
    RunFrames(1);
    // Walk slides x from 0 to 1 over its second; End holds x at 3.
    ASSERT_TRUE(RunUntil([&] { return animator->IsInTransition(0); }));
    const float start = animator->GetNextAnimatorStateInfo(0).normalizedTime;
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "End");
    EXPECT_LT(start, 0.05f);
    // Aims at the middle of the 0.25 second fade, less the frame in which the fade was already
    // seen to have started.
    RunFor(0.125 - 1.0 / 60);
    // End's clip lasts one second, so its normalized time is also the seconds since the fade
    // began, and dividing by 0.25 gives the blend weight. Half-way, x is 1 + 2 * 0.5 = 2.
    const float b = std::min(1.0f, animator->GetNextAnimatorStateInfo(0).normalizedTime / 0.25f);
    EXPECT_NEAR(X(), 1 + (3 - 1) * b, 1e-3) << "walk clamps at its end, end holds 3";
    // One frame moves the weight by (1/60) / 0.25, about 0.067, so the tolerance allows for
    // roughly one frame either way.
    EXPECT_NEAR(b, 0.5f, 0.08f);
    // Brings the total to about 0.325 seconds, past the fade's end, so no trace of Walk may remain
    // in x.
    RunFor(0.2);
    EXPECT_FLOAT_EQ(X(), 3);
}

TEST_F(AnimatorTest, EnterAndExitComeInOrderAndEventsAtTheirTimes) {
    RunFrames(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"enter:Idle@0"}));
    animator->SetTrigger("Go");
    RunFrames(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"enter:Idle@0", "exit:Idle@0", "enter:Walk@0"}))
        << "a cut exits first";
    ASSERT_TRUE(RunUntil([&] { return animator->IsInTransition(0); }));
    EXPECT_EQ(Log().back(), "enter:End!@0") << "a fade enters when it starts";
    ASSERT_TRUE(RunUntil([&] { return !animator->IsInTransition(0); }));
    EXPECT_EQ(Log().back(), "exit:Walk@0") << "and exits when it ends";

    // Two marks in all: neither event is raised twice, even though Walk goes on being blended
    // during its fade into End.
    ASSERT_EQ(probe->marks.size(), 2u);
    // Walk's clip is one second long, so one frame moves its normalized time by 1/60. The first
    // mark must then read at least 0.25 and less than about 0.267.
    const float frame = 1.0f / 60;
    EXPECT_EQ(probe->marks[0].first, 1);
    EXPECT_GE(probe->marks[0].second, 0.25f);
    EXPECT_LT(probe->marks[0].second, 0.25f + frame) << "on the frame the playhead passed it";
    EXPECT_EQ(probe->marks[1].first, 2);
    EXPECT_GE(probe->marks[1].second, 0.75f);
    EXPECT_LT(probe->marks[1].second, 0.75f + frame);
}

TEST_F(AnimatorTest, PlaySpeedAndDisablingControlTheClock) {
    RunFrames(1);
    animator->Play("Walk", 0, 0.5f);
    RunFrames(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"enter:Idle@0", "exit:Idle@0", "enter:Walk@0"}));
    // The frame that carries out Play also advances the state, hence one frame more than the
    // requested 0.5.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + 1.0f / 60, 1e-4);
    animator->speed = 2;
    RunFor(0.1);
    // At speed 2, 0.1 seconds add 0.2. A frame now counts for about 0.033, so the tolerance of
    // 0.04 covers one frame of rounding in RunFor.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + 1.0f / 60 + 0.2f,
                0.04f);
    animator->SetEnabled(false);
    const float held = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // A full second would have carried Walk past its exit time into End, so both the clock and the
    // transitions must stand still while the animator is disabled.
    RunFor(1);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, held);
    EXPECT_EQ(State(), "Walk");
}

TEST_F(AnimatorTest, EventsWithoutAReceiverAreReported) {
    Destroy(probe);
    RunFrames(1);
    animator->Play("Walk");
    // Runs just past the event at 0.25, the first moment at which a receiver is looked for.
    RunFor(0.3);
    EXPECT_TRUE(log.Contains("Animator on 'Figure': no component has 'OnMark'"));
}

TEST_F(AnimatorTest, IKPassBendsTheLimbAndTurnsTheHead) {
    // Shoulder at the origin, elbow 1 to the right, hand 1 further; the head above.
    GameObject* shoulder = GameObject::Create("Shoulder");
    shoulder->transform()->SetParent(root->transform(), false);
    GameObject* elbow = GameObject::Create("Elbow");
    elbow->transform()->SetParent(shoulder->transform(), false);
    elbow->transform()->SetLocalPosition({1, 0, 0});
    GameObject* hand = GameObject::Create("Hand");
    hand->transform()->SetParent(elbow->transform(), false);
    hand->transform()->SetLocalPosition({1, 0, 0});
    GameObject* head = GameObject::Create("Head");
    head->transform()->SetParent(root->transform(), false);
    head->transform()->SetLocalPosition({0, 2, 0});
    // Bone paths start below the animator's own object, so "Figure" is not part of them.
    animator->ikBones.leftHand = "Shoulder/Elbow/Hand";
    animator->ikBones.head = "Head";
    // The bones and their paths were added after the fixture had set the controller, so the
    // animator has to look them up again.
    animator->Rebind();
    auto* ik = root->AddComponent<IKProbe>();
    ik->animator = animator;
    // The goal lies sqrt(1 + 1 + 0.25) = 1.5 from the shoulder, within the arm's reach of 2, so
    // the hand can get there exactly by bending the elbow.
    ik->hand = {1, 1, 0.5f};
    // Level with the head at (0, 2, 0), so the head has to turn 45 degrees about y and not tilt.
    ik->look = {3, 2, 3};
    RunFrames(2);
    // One pass per frame on the single layer 0, over two frames.
    EXPECT_EQ(ik->layers, (std::vector<int>{0, 0}));
    const glm::vec3 reached = hand->transform()->position();
    EXPECT_NEAR(glm::length(reached - ik->hand), 0, 1e-3);
    // The shoulder sits at the origin, so the elbow's distance from there is the length of the
    // upper bone.
    EXPECT_NEAR(glm::length(elbow->transform()->position()), 1, 1e-4)
        << "the bones keep their lengths";
    const glm::vec3 facing = head->transform()->forward();
    EXPECT_NEAR(glm::dot(facing, glm::normalize(ik->look - head->transform()->position())), 1,
                1e-4);

    // Goals last one pass: with weight 0 the chain goes back to its pose.
    ik->weight = 0;
    RunFrames(1);
    // No clip drives these bones, so the animator itself has to bring back the straight arm, with
    // the hand at x = 2, instead of bending on from the last solved pose.
    EXPECT_NEAR(glm::length(hand->transform()->position() - glm::vec3(2, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::dot(head->transform()->forward(), glm::vec3(0, 0, 1)), 1, 1e-5);
}

TEST_F(AnimatorTest, LayersOverrideByWeightAndLoopingExitTimesComeEachLoop) {
    auto parsed = AnimatorController::Parse(R"({
      "parameters": [{"name": "Leave", "type": "Bool"}],
      "layers": [
        {"name": "Base", "states": [
          {"name": "Loop", "loop": true,
           "transitions": [{"to": "Out", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"parameter": "Leave"}]}]},
          {"name": "Out"}]},
        {"name": "Top", "weight": 0.5, "states": [{"name": "Lift"}]}]})",
                                            "layered.controller.json");
    ASSERT_EQ(parsed.error(), "");
    auto layered = *parsed;
    // Both base states hold x at 0, so whatever X() shows comes from the Top layer: 4 * 0.5 = 2 at
    // first, then 4 at full weight.
    layered->layers[0].states[0].clip = Slide("Loop", 0, 0, 1);
    layered->layers[0].states[1].clip = Slide("Out", 0, 0, 1);
    layered->layers[1].states[0].clip = Slide("Lift", 4, 4, 1);
    animator->SetController(layered);
    RunFrames(1);
    EXPECT_FLOAT_EQ(X(), 2) << "half of the top layer over the base";
    animator->SetLayerWeight(1, 1);
    RunFrames(1);
    EXPECT_FLOAT_EQ(X(), 4);

    // The exit time of a looping state comes round each loop: set the bool after the first
    // half-way point and the state leaves at the next one.
    ASSERT_TRUE(
        RunUntil([&] { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime > 0.6f; }));
    // Set at about 0.6, when the exit point at 0.5 has already gone by. The frame below shows that
    // a missed exit time is not made up for late.
    animator->SetBool("Leave", true);
    RunFrames(1);
    EXPECT_EQ(State(), "Loop");
    ASSERT_TRUE(RunUntil([&] { return State() != "Loop"; }));
    EXPECT_EQ(State(), "Out");
    // The tolerance is one and a half frames, enough for the frame on which the exit point is
    // passed.
    EXPECT_NEAR(Time::time(), 1.5, 1.5 / 60) << "at the second loop's half-way point";
}

// Takes morph weights, as a skinned mesh does.
class MorphProbe : public Component, public MorphWeightsTarget {
public:
    // Two entries, to match the width of the weights channel in the test that uses this probe.
    std::vector<float> weights = {0, 0};
    std::span<const float> morphWeights() const override { return weights; }
    void SetMorphWeights(std::span<const float> w) override { weights.assign(w.begin(), w.end()); }
};

// The controller text names no default state, so its one state is entered. The clip is attached
// after the parse because the text carries none.
std::shared_ptr<AnimatorController> OneLoopingState(std::shared_ptr<AnimationClip> clip) {
    auto parsed = AnimatorController::Parse(
        R"({"layers": [{"states": [{"name": "Pose", "loop": true}]}]})", "pose.controller.json");
    EXPECT_EQ(parsed.error(), "");
    auto c = *parsed;
    c->layers[0].states[0].clip = std::move(clip);
    return c;
}

TEST_F(AnimatorTest, ManyKeysPlayedForwardsAndBackwardsFollowTheCurveEveryFrame) {
    // x = 10 t^2 keyed every tenth of a second, looping: each frame lands between two keys.
    auto clip = std::make_shared<AnimationClip>();
    AnimationChannel c;
    c.path = "Node";
    for (int k = 0; k <= 10; ++k) {
        const float t = 0.1f * static_cast<float>(k);
        c.times.push_back(t);
        c.values.insert(c.values.end(), {10 * t * t, 0, 0});
    }
    // The clip gets a copy, so `c` remains available below for working out the expected values.
    clip->channels.push_back(c);
    clip->RecalculateLength();
    animator->SetController(OneLoopingState(clip));
    // The controller is not reset between speeds, so each one carries on from the key where the
    // last stopped, including the turns from forwards to backwards. At -2.9 a frame covers about
    // 0.048, nearly half the distance between keys.
    for (float speed : {1.0f, -1.0f, 0.37f, -2.9f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        animator->speed = speed;
        for (int frame = 0; frame < 150; ++frame) {
            // Overwrites the last frame's result, so a frame that fails to write the position
            // yields NaN and fails the check.
            node->transform()->SetLocalPosition({std::nanf(""), 0, 0});
            RunFrames(1);
            float t = std::fmod(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
            // Playing backwards takes the normalized time below zero, and fmod keeps the sign:
            // -0.3 becomes 0.7, the same point in the loop.
            if (t < 0) t += 1;
            // Adding 1 to a tiny negative time can round to exactly 1, which would give k = 10 and
            // a read past the last key; the cap at 9 uses the final segment instead.
            const size_t k = std::min<size_t>(static_cast<size_t>(t * 10), 9);
            const float a = c.values[k * 3], b = c.values[(k + 1) * 3];
            // The expectation is the straight line between keys, not the parabola: at t = 0.25 it
            // is 0.4 + 0.5 * 0.5 = 0.65, where 10 t^2 would give 0.625.
            const float want = a + (b - a) * (t - c.times[k]) / 0.1f;
            ASSERT_NEAR(X(), want, 2e-3f) << "frame " << frame << " at " << t;
        }
    }
}

TEST_F(AnimatorTest, WeightChannelsLetGoOfADestroyedTargetAndUnfitChannelsAreLeftOut) {
    GameObject* face = GameObject::Create("Face");
    face->transform()->SetParent(root->transform(), false);
    auto* morph = face->AddComponent<MorphProbe>();
    auto clip = Slide("Pose", 0, 1, 1);
    AnimationChannel weights;
    weights.path = "Face";
    weights.property = AnimatedProperty::Weights;
    weights.width = 2;
    weights.times = {0, 1};
    // Two weights per key, running from (0, 0) to (1, 0.5), so at time t the face should show t
    // and t / 2.
    weights.values = {0, 0, 1, 0.5f};
    clip->channels.push_back(weights);
    AnimationChannel unfit;  // two keys, one scale
    unfit.path = "Node";
    unfit.property = AnimatedProperty::Scale;
    unfit.times = {0, 1};
    // Two keys of width 3 need six values. Were this channel applied regardless, the node's scale
    // would move away from 1.
    unfit.values = {5, 5, 5};
    clip->channels.push_back(unfit);
    animator->SetController(OneLoopingState(clip));

    // Stops half-way through the one-second loop, so the three frames after the target is
    // destroyed cannot wrap round and x has to grow.
    RunFor(0.5);
    const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_NEAR(morph->weights[0], t, 1e-4f);
    EXPECT_NEAR(morph->weights[1], t / 2, 1e-4f);
    EXPECT_NEAR(X(), t, 1e-4f);
    EXPECT_EQ(node->transform()->localScale(), glm::vec3(1));
    EXPECT_TRUE(
        log.Contains("Animator on 'Figure': the scale channel at 'Node' of state 'Pose' has 3 "
                     "values of width 3 for 2 keys; it is left out"));

    // The component goes at once, between two frames and while its channel is still playing, so
    // the next frame must not write through a stale target.
    DestroyImmediate(morph);
    const float before = X();
    RunFrames(3);
    EXPECT_GT(X(), before) << "the other channels play on";
}

TEST(AnimatorControllerTest, BadControllersNameTheirFault) {
    // `message` is just a fragment to look for in the error. The condition on the Float parameter
    // names no mode and is therefore tested with If, which a Float does not support.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"layers": []})", "at least one layer"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "hasExitTime": true}]}]}]})",
         "no state 'B'"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
         "neither an exit time nor a condition"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X"}]}]}]}]})",
         "no parameter 'X'"},
        {R"({"parameters": [{"name": "X", "type": "Float"}], "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X"}]}]}]}]})",
         "cannot be tested with If"},
        {R"({"parameters": [{"name": "X", "type": "Vector"}], "layers": [{"states": [{"name": "A"}]}]})",
         "expected one of Float, Int, Bool, Trigger"},
        {R"({"layers": [{"defaultState": "Z", "states": [{"name": "A"}]}]})",
         "no default state 'Z'"},
    };
    for (const auto& c : cases) {
        auto parsed = AnimatorController::Parse(c.text, "bad.controller.json");
        EXPECT_FALSE(parsed) << c.text;
        const std::string& error = parsed.error();
        // The name passed to Parse has to come back in the error, so that a bad controller can be
        // found by its file.
        EXPECT_NE(error.find("animator controller 'bad.controller.json'"), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(AnimationClipTest, SamplesStepLinearSlerpAndCubicSpline) {
    AnimationChannel step;
    step.interpolation = Interpolation::Step;
    step.times = {0, 1};
    step.values = {0, 0, 0, 5, 5, 5};
    // Longer than the three floats of a translation, which Sample accepts; an output that is too
    // short makes it return false.
    float out[4];
    ASSERT_TRUE(step.Sample(0.99f, out));
    EXPECT_EQ(out[0], 0);
    ASSERT_TRUE(step.Sample(1.0f, out));
    EXPECT_EQ(out[0], 5);

    AnimationChannel rot;
    rot.property = AnimatedProperty::Rotation;
    rot.width = 4;
    rot.times = {0, 1};
    const glm::quat a = glm::angleAxis(glm::radians(0.0f), glm::vec3(0, 1, 0));
    const glm::quat b = glm::angleAxis(glm::radians(170.0f), glm::vec3(0, 1, 0));
    rot.values = {a.x, a.y, a.z, a.w, -b.x, -b.y, -b.z, -b.w};  // the same turn, stored negated
    // The stored signs give the two keys a negative dot product. Blending them without flipping
    // one would go the long way round and read 95 degrees at the middle instead of 85.
    ASSERT_TRUE(rot.Sample(0.5f, out));
    const glm::quat mid(out[3], out[0], out[1], out[2]);
    EXPECT_NEAR(glm::degrees(glm::angle(mid)), 85, 0.01) << "slerp takes the short way";

    // Cubic spline, scalar-like in x: keys 0 -> 1 with out/in tangents of 0 is smoothstep.
    AnimationChannel cubic;
    cubic.interpolation = Interpolation::CubicSpline;
    cubic.times = {0, 2};
    cubic.values = {0, 0, 0, 0, 0, 0, 0, 0, 0,   // in, value, out of key 0
                    0, 0, 0, 1, 0, 0, 0, 0, 0};  // key 1
    ASSERT_TRUE(cubic.Sample(0.5f, out));
    // A quarter of the way along, u = 0.25, so smoothstep gives 3u^2 - 2u^3 = 0.15625.
    EXPECT_NEAR(out[0], 3 * 0.0625f - 2 * 0.015625f, 1e-6);
    // Key 0 takes the first nine values: 0 to 2 are the in-tangent, 3 to 5 the value and 6 to 8
    // the out-tangent, so index 6 is its x.
    cubic.values[6] = 1;  // out-tangent of key 0: one per second
    ASSERT_TRUE(cubic.Sample(1.0f, out));
    // Tangents are per second, so they are scaled by the gap of 2 between the keys: at u = 0.5 the
    // result is 0.5 + 0.125 * 2 * 1 = 0.75. Leaving out the gap would give 0.625.
    EXPECT_NEAR(out[0], 0.5f + 0.125f * 2, 1e-5) << "h01 = 0.5 plus h10 x dt x tangent";
    ASSERT_TRUE(cubic.Sample(5.0f, out));
    EXPECT_EQ(out[0], 1) << "clamped past the last key";
}

}  // namespace
