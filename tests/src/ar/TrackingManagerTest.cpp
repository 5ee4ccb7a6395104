/*
 * Drives the tracking manager through a simulated device and session and checks when its overall
 * state, plane state and progress change. The fixture subscribes to both state events and writes
 * them as text into one shared list, so a comparison covers the order and number of events as well
 * as their values. Changes made on the device reach the manager when frames run, while the
 * manager's own setters act within the call. The parameterised part checks how plane size becomes
 * progress.
 */
#include <string>
#include <vector>

#include "tests/src/ar/ArFixture.h"

using Vexo::AR::PlaneTrackingState;
using AppTracking = Vexo::AR::TrackingState;

namespace {

class TrackingManagerTest : public ArFixture {
protected:
    TrackingManagerTest() {
        tracking->TrackingUpdated.Add(
            [this](AppTracking s) { events.push_back("tracking:" + Vexo::AR::ToString(s)); });
        // Reading the stored state back inside the handler records the order of announcing and
        // storing: "planes:Complete was Incomplete" can only appear if the event fires before the
        // new value is written.
        tracking->PlaneTrackingUpdated.Add([this](PlaneTrackingState s) {
            // The stored value is still the old one while the event runs.
            events.push_back("planes:" + Vexo::AR::ToString(s) + " was " +
                             Vexo::AR::ToString(tracking->GetPlaneTrackingState()));
        });
        RunFrames(2);  // availability known, first frame of the manager
        // Drops whatever the start-up frames announced, so a test can compare the whole list with
        // its own events.
        events.clear();
    }
    std::vector<std::string> events;
};

// The plane state and the overall state move separately. The floor is complete here while the
// session is still off, so the overall state follows later, when the session starts tracking.
TEST_F(TrackingManagerTest, SessionStateGatesTheTrackingState) {
    // Floor enough while the session is not tracking: nothing changes.
    device->AddPlane(Plane(1, {0, 0, 0}, {2, 1}));
    RunFrames(1);
    EXPECT_EQ(tracking->GetPlaneTrackingState(), PlaneTrackingState::Complete);
    EXPECT_EQ(tracking->GetTrackingState(), AppTracking::NotTracking);
    EXPECT_EQ(events, (std::vector<std::string>{"planes:Complete was Incomplete"}));
    events.clear();

    session->SetEnabled(true);
    device->tracking = true;
    RunFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"tracking:Tracking"}));
    EXPECT_EQ(ARSession::state(), ARSessionState::SessionTracking);

    // Losing the session drops to NotTracking whatever the planes; coming back restores it.
    events.clear();
    device->tracking = false;
    device->reason = NotTrackingReason::ExcessiveMotion;
    RunFrames(1);
    EXPECT_EQ(tracking->GetTrackingState(), AppTracking::NotTracking);
    EXPECT_EQ(tracking->GetNotTrackingReason(), NotTrackingReason::ExcessiveMotion);
    device->tracking = true;
    RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"tracking:NotTracking", "tracking:Tracking"}));
}

// Eight writes with no frame in between, so the manager's own plane evaluation cannot interfere.
// Two of them announce: Complete to Incomplete, then Incomplete to Complete. Entering or leaving
// Disabled and repeating a value stay silent.
TEST_F(TrackingManagerTest, PlaneTrackingEventsOnlyBetweenIncompleteAndComplete) {
    using P = PlaneTrackingState;
    tracking->SetPlaneTrackingState(P::Disabled);
    tracking->SetPlaneTrackingState(P::Complete);    // from Disabled: nothing
    tracking->SetPlaneTrackingState(P::Complete);    // unchanged: nothing
    tracking->SetPlaneTrackingState(P::Incomplete);  // event, before the store
    tracking->SetPlaneTrackingState(P::Incomplete);
    tracking->SetPlaneTrackingState(P::Complete);
    tracking->SetPlaneTrackingState(P::Disabled);
    tracking->SetPlaneTrackingState(P::Incomplete);  // from Disabled: nothing
    EXPECT_EQ(events, (std::vector<std::string>{"planes:Incomplete was Complete",
                                                "planes:Complete was Incomplete"}));
}

// Unlike the plane state, this flag is not compared with its old value: writing false twice gives
// two events.
TEST_F(TrackingManagerTest, ShouldBeTrackingIsAnnouncedOnEveryWrite) {
    std::vector<bool> seen;
    tracking->ShouldBeTrackingUpdated.Add([&](bool b) { seen.push_back(b); });
    tracking->SetShouldBeTracking(false);
    tracking->SetShouldBeTracking(false);
    tracking->SetShouldBeTracking(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
}

// One row of the table: the size of the second plane, with the progress and state expected from
// it.
struct CoverageCase {
    glm::vec2 size;
    float progress;
    PlaneTrackingState state;
};

class CoverageTest : public TrackingManagerTest,
                     public ::testing::WithParamInterface<CoverageCase> {};

TEST_P(CoverageTest, LargestGroundPlaneAgainstTheMinimum) {
    const CoverageCase& c = GetParam();
    // A small plane of area 0.25 that must not be added to the other. In the first row the larger
    // plane has area 1.5, and 1.5 / 2 gives 0.75; a sum would give 0.875. In the last row this one
    // is the larger, so 0.25 / 2 gives 0.125. The 3 by 3 row would reach 4.5 and is capped at 1.
    device->AddPlane(Plane(1, {0, 0, 0}, {0.5f, 0.5f}));
    device->AddPlane(Plane(2, {3, 0, 0}, c.size));
    RunFrames(1);
    EXPECT_FLOAT_EQ(tracking->TrackingProgress(), c.progress);
    EXPECT_EQ(tracking->GetPlaneTrackingState(), c.state);
}

// An area equal to the minimum counts as enough.
INSTANTIATE_TEST_SUITE_P(
    Table, CoverageTest,
    ::testing::Values(CoverageCase{{1.0f, 1.5f}, 0.75f, PlaneTrackingState::Incomplete},
                      CoverageCase{{2.0f, 1.0f}, 1.0f, PlaneTrackingState::Complete},
                      CoverageCase{{3.0f, 3.0f}, 1.0f, PlaneTrackingState::Complete},
                      CoverageCase{{0.2f, 0.2f}, 0.125f, PlaneTrackingState::Incomplete}));

TEST_F(TrackingManagerTest, WallsAreCountedWhenTheSceneAsksForThem) {
    // With a wall required, a floor of area 4, twice the minimum, is no longer enough by itself.
    tracking->minVerticalPlanes = 1;
    device->AddPlane(Plane(1, {0, 0, 0}, {2, 2}));
    RunFrames(1);
    EXPECT_EQ(tracking->GetPlaneTrackingState(), PlaneTrackingState::Incomplete);
    device->AddPlane(Plane(2, {0, 1, 2}, {2, 2}, PlaneAlignment::Vertical));
    RunFrames(1);
    EXPECT_EQ(tracking->GetPlaneTrackingState(), PlaneTrackingState::Complete);
}

}  // namespace
