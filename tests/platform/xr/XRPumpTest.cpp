// The pump's stages: the order they run in whatever order their listeners came, anchors after
// the planes, and a listener whose owner goes mid-pump never called again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/xr/ARAnchorManager.h"
#include "platform/xr/ARPlane.h"
#include "platform/xr/ARPlaneManager.h"
#include "tests/platform/xr/XRFixture.h"

namespace {

using Stage = XRRuntime::Stage;

// Notes its object's name in the journal at its stage; the connection is its only link.
class StageProbe : public Behaviour {
public:
    Stage stage = Stage::Camera;
    std::vector<std::string>* journal = nullptr;
    std::function<void()> then;

    void OnEnable() override {
        listening_ = XRRuntime::AddListener(stage, [this] {
            journal->push_back(gameObject()->name());
            if (then) then();
        });
    }

private:
    Connection listening_;
};

class XRPumpTest : public XRFixture {
protected:
    StageProbe* Probe(const std::string& name, Stage stage) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        auto* probe = go->AddComponent<StageProbe>();
        probe->stage = stage;
        probe->journal = &journal;
        go->SetActive(true);
        return probe;
    }

    std::vector<std::string> journal;
};

TEST_F(XRPumpTest, StagesRunInTheirOrderAndListenersInTheirsWithinAStage) {
    Probe("occlusion", Stage::Occlusion);
    Probe("anchors", Stage::Anchors);
    Probe("planes", Stage::Planes);
    Probe("camera", Stage::Camera);
    Probe("occlusion 2", Stage::Occlusion);
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"camera", "planes", "anchors", "occlusion",
                                                 "occlusion 2"}));
}

TEST_F(XRPumpTest, AListenerWhoseOwnerGoesMidPumpIsNeverCalled) {
    StageProbe* first = Probe("first", Stage::Planes);
    StageProbe* doomed = Probe("doomed", Stage::Planes);
    Probe("after", Stage::Anchors);
    first->then = [doomed = Ref<StageProbe>(doomed)] {
        if (doomed) DestroyImmediate(doomed->gameObject());
    };
    RunFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "after", "first", "after"}));
}

// Each engine has its own runtime: an inner engine starts with no device, session state or
// listeners of the outer one, pumps only its own, and lets go of its device when it ends.
TEST_F(XRPumpTest, EachEngineHasItsOwnRuntime) {
    StartSession(true);
    Probe("outer", Stage::Camera);
    RunFrames(1);
    ASSERT_EQ(journal, (std::vector<std::string>{"outer"}));
    auto innerDevice = std::make_shared<ScriptedXRProvider>();
    {
        ManualClock innerClock;
        Engine inner(innerClock);
        EXPECT_EQ(XRRuntime::provider(), nullptr);
        EXPECT_EQ(XRRuntime::sessionState(), ARSessionState::None);
        XRRuntime::SetProvider(innerDevice);
        XRRuntime::SetCameraPermissionSource([] { return true; });
        int innerStates = 0;
        Connection seen = XRRuntime::sessionStateChanged().Connect(
            [&](ARSessionStateChangedEventArgs) { ++innerStates; });
        Probe("inner", Stage::Camera);
        GameObject::Create("AR Session")->AddComponent<ARSession>();
        innerClock.Advance(1.0 / 60);
        inner.Frame();
        EXPECT_EQ(journal, (std::vector<std::string>{"outer", "inner"}));
        EXPECT_EQ(XRRuntime::sessionState(), ARSessionState::SessionInitializing);
        EXPECT_EQ(innerStates, 3) << "checking availability, ready, initializing";
    }
    EXPECT_EQ(innerDevice.use_count(), 1) << "the inner runtime let go of its device";
    EXPECT_EQ(XRRuntime::provider(), device.get());
    EXPECT_EQ(XRRuntime::sessionState(), ARSessionState::SessionTracking);
    EXPECT_EQ(states.size(), 3u) << "the outer session saw none of the inner one's changes";
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"outer", "inner", "outer"}));
}

TEST_F(XRPumpTest, AnAnchorReadsThisFramesPlanePoseEvenWhenItsManagerListenedFirst) {
    GameObject* origin = GameObject::Create("AR Session Origin");
    origin->SetActive(false);
    auto* anchors = origin->AddComponent<ARAnchorManager>();
    auto* planes = origin->AddComponent<ARPlaneManager>();
    origin->SetActive(true);  // the anchor manager's listener is added before the planes'
    StartSession(true);
    device->AddPlane(Plane(1, {0, 0, -1}, {2, 2}));
    RunFrames(1);
    ARPlane* floor = planes->GetPlane({1, 0});
    ASSERT_NE(floor, nullptr);
    ARAnchor* held = anchors->AttachAnchor(floor, {{0.2f, 0, -1}, {}});
    RunFrames(1);

    device->UpdatePlane(Plane(1, {0, 0.25f, -1}, {2, 2}));
    RunFrames(1);
    EXPECT_NEAR(floor->pose().position.y, 0.25f, 1e-5f);
    EXPECT_NEAR(held->pose().position.y, 0.25f, 1e-5f) << "the same frame, not one behind";
}

}  // namespace
