// The session's states through the platform's frame pump: availability, running, tracking,
// pausing, resets and a device that goes away, each step checked for the changes it raises.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/xr/XRFixture.h"

namespace {

using S = ARSessionState;

class XRSessionTest : public XRFixture {};

TEST_F(XRSessionTest, StatesFollowTheDeviceAndTheEnabledFlagFrameByFrame) {
    // Filled in by the first step; the later steps capture the variable by reference and so act on
    // that same session.
    ARSession* session = nullptr;
    int resets = 0;
    Connection onReset = XRRuntime::sessionReset().Connect([&] { ++resets; });
    struct Step {
        const char* name;
        std::function<void()> act;
        // False where the change must show before any frame runs: on waking and on a reset.
        bool frame;  // run a frame after acting
        // The changes of this step alone, in order; one frame can raise two.
        std::vector<S> raised;
        S state;
        NotTrackingReason reason;
        bool deviceRuns;
    };
    // The steps form one story: each starts from the state its predecessor left, so moving or
    // removing one changes what the following ones should raise.
    const Step steps[] = {
        {"a session wakes: availability is asked at once",
         [&] { session = GameObject::Create("AR Session")->AddComponent<ARSession>(); },
         false,
         {S::CheckingAvailability},
         S::CheckingAvailability,
         NotTrackingReason::None,
         false},
        {"known a frame later; the device starts, not yet tracking",
         [] {},
         true,
         {S::Ready, S::SessionInitializing},
         S::SessionInitializing,
         NotTrackingReason::Initializing,
         true},
        {"the device tracks",
         [&] { device->tracking = true; },
         true,
         {S::SessionTracking},
         S::SessionTracking,
         NotTrackingReason::None,
         true},
        {"tracking lost for want of light",
         [&] {
             // The session is still running, so losing tracking leads back to SessionInitializing,
             // and the reason tells this apart from a first start.
             device->tracking = false;
             device->reason = NotTrackingReason::InsufficientLight;
         },
         true,
         {S::SessionInitializing},
         S::SessionInitializing,
         NotTrackingReason::InsufficientLight,
         true},
        {"a frame with nothing new raises nothing",
         [] {},
         true,
         {},
         S::SessionInitializing,
         NotTrackingReason::InsufficientLight,
         true},
        {"disabled: the device pauses",
         [&] {
             // Tracking is restored while the session pauses, so enabling it later goes from Ready
             // straight to SessionTracking. Until then the old reason, InsufficientLight, stays
             // readable.
             device->tracking = true;
             session->SetEnabled(false);
         },
         true,
         {S::Ready},
         S::Ready,
         NotTrackingReason::InsufficientLight,
         false},
        {"enabled again: tracking goes on",
         [&] { session->SetEnabled(true); },
         true,
         {S::SessionTracking},
         S::SessionTracking,
         NotTrackingReason::None,
         true},
        {"a reset starts over at once",
         [&] { session->Reset(); },
         false,
         {S::SessionInitializing},
         S::SessionInitializing,
         NotTrackingReason::None,
         true},
        {"and tracks again on the next frame",
         [] {},
         true,
         {S::SessionTracking},
         S::SessionTracking,
         NotTrackingReason::None,
         true},
        {"the device goes away",
         [] { XRRuntime::SetProvider(nullptr); },
         true,
         {S::Unsupported},
         S::Unsupported,
         NotTrackingReason::Unsupported,
         false},
        {"a device again",
         [&] { XRRuntime::SetProvider(device); },
         true,
         {S::Ready, S::SessionTracking},
         S::SessionTracking,
         NotTrackingReason::None,
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared before acting, so that changes raised inside the action itself are counted too.
        states.clear();
        step.act();
        if (step.frame) RunFrames(1);
        EXPECT_EQ(states, step.raised);
        EXPECT_EQ(ARSession::state(), step.state);
        EXPECT_EQ(ARSession::notTrackingReason(), step.reason);
        // The fixture keeps its own reference, so the device can still be asked after the runtime
        // has dropped it, and must then have stopped.
        EXPECT_EQ(device->running, step.deviceRuns);
    }
    // Pausing, resuming and swapping the device must not count as resets; only the explicit call
    // reaches the device.
    EXPECT_EQ(device->resets, 1);
    EXPECT_EQ(resets, 1) << "the reset is announced once";
}

TEST_F(XRSessionTest, WithoutADeviceEverySessionIsUnsupported) {
    XRRuntime::SetProvider(nullptr);
    // With neither device nor session, a frame leaves the state at None; it takes a session to
    // start the availability check.
    RunFrames(1);
    EXPECT_EQ(ARSession::state(), S::None) << "nothing asked yet";
    GameObject::Create("AR Session")->AddComponent<ARSession>();
    // More than one frame, to show that Unsupported is raised once and not repeated.
    RunFrames(2);
    EXPECT_EQ(states, (std::vector<S>{S::CheckingAvailability, S::Unsupported}));
    EXPECT_EQ(ARSession::notTrackingReason(), NotTrackingReason::Unsupported);
}

TEST_F(XRSessionTest, OneOfTwoSessionsEnabledKeepsTheDeviceRunning) {
    ARSession* a = StartSession(true);
    ARSession* b = GameObject::Create("Second Session")->AddComponent<ARSession>();
    RunFrames(1);
    // The second session is still enabled, so the device must neither pause nor leave
    // SessionTracking.
    a->SetEnabled(false);
    RunFrames(1);
    EXPECT_TRUE(device->running);
    EXPECT_EQ(ARSession::state(), S::SessionTracking);
    // Destroying an enabled session counts like disabling it. The first one still exists but is
    // disabled, so the device stops and the state falls back to Ready.
    DestroyImmediate(b->gameObject());
    RunFrames(1);
    EXPECT_FALSE(device->running) << "the last enabled one went";
    EXPECT_EQ(ARSession::state(), S::Ready);
}

}  // namespace
