/*
 * Combines the platform's session state and the plane lists into one TrackingState. Each source
 * stores its own part and ends in Reevaluate, which raises TrackingUpdated only when the result
 * differs; plane updates get there through RecalculatePlaneTracking and SetPlaneTrackingState. The
 * wish to track is stored and announced on its own and does not enter the result.
 */
#include "src/ar/TrackingManager.h"

#include <algorithm>

#include "src/ar/PlaneManager.h"

namespace Vexo::AR {

TrackingManager::TrackingManager() : notTrackingReason(ARSession::notTrackingReason()) {}

void TrackingManager::SetPlaneTrackingState(PlaneTrackingState value) {
    using P = PlaneTrackingState;
    // The event goes out before the new value is stored.
    if (value == P::Complete && planeTrackingState == P::Incomplete)
        PlaneTrackingUpdated.Invoke(P::Complete);
    if (value == P::Incomplete && planeTrackingState == P::Complete)
        PlaneTrackingUpdated.Invoke(P::Incomplete);
    // Reevaluate also runs when the value is unchanged, which keeps notTrackingReason current.
    // Moves from or to Disabled raise no PlaneTrackingUpdated.
    planeTrackingState = value;
    Reevaluate();
}

void TrackingManager::SetShouldBeTracking(bool value) {
    // Stored before the event, since TrackingLostUI reads ShouldBeTracking inside its handler.
    shouldBeTracking = value;
    ShouldBeTrackingUpdated.Invoke(value);
}

float TrackingManager::LargestGroundPlaneArea() const {
    if (!planeManager) return 0;
    const ARPlane* plane = planeManager->LargestGroundPlane();
    if (!plane) return 0;
    return plane->size().x * plane->size().y;
}

float TrackingManager::TrackingProgress() const {
    // A minimum of zero or less counts as reached and avoids the division. With the default of 2,
    // an area of 1.5 gives 0.75 and an area of 3 gives 1.
    if (minGroundPlaneArea <= 0) return 1;
    return std::clamp(LargestGroundPlaneArea() / minGroundPlaneArea, 0.0f, 1.0f);
}

void TrackingManager::Reevaluate() {
    notTrackingReason = ARSession::notTrackingReason();
    auto next = TrackingState::NotTracking;
    if (sessionState == SessionState::Tracking) {
        switch (planeTrackingState) {
            case PlaneTrackingState::Incomplete:
                next = TrackingState::TrackingInInsufficientSpace;
                break;
            case PlaneTrackingState::Complete:
                next = TrackingState::Tracking;
                break;
            // Disabled ends here, so even a tracking session counts as NotTracking until planes
            // are evaluated.
            default:
                break;
        }
    }
    if (next == trackingState) return;
    trackingState = next;
    TrackingUpdated.Invoke(next);
}

void TrackingManager::OnSessionStateChanged(ARSessionStateChangedEventArgs args) {
    sessionState = args.state == ARSessionState::SessionTracking ? SessionState::Tracking
                                                                 : SessionState::NotTracking;
    Reevaluate();
}

void TrackingManager::OnPlanesUpdated() {
    // The recalculation yields only Incomplete or Complete, so without this test a plane update
    // would end Disabled.
    if (planeTrackingState != PlaneTrackingState::Disabled) RecalculatePlaneTracking();
}

void TrackingManager::RecalculatePlaneTracking() {
    auto result = PlaneTrackingState::Incomplete;
    // The counts are cast to int to compare as signed with the minimums. With the defaults, one
    // horizontal plane of 1.6 by 1.5 has area 2.4 and is Complete, while 1 by 1.5 stays
    // Incomplete.
    if (planeManager &&
        static_cast<int>(planeManager->HorizontalPlanes().size()) >= minHorizontalPlanes &&
        static_cast<int>(planeManager->Walls().size()) >= minVerticalPlanes) {
        result = LargestGroundPlaneArea() >= minGroundPlaneArea ? PlaneTrackingState::Complete
                                                                : PlaneTrackingState::Incomplete;
    }
    SetPlaneTrackingState(result);
}

void TrackingManager::OnEnable() {
    planeManager = PlaneManager::Instance();
    if (planeManager)
        planesUpdated_ =
            planeManager->PlanesUpdated.Connect({this, &TrackingManager::OnPlanesUpdated});
    sessionStateChanged_ =
        ARSession::stateChanged().Connect({this, &TrackingManager::OnSessionStateChanged});
}

void TrackingManager::OnDisable() {
    planesUpdated_.Disconnect();
    sessionStateChanged_.Disconnect();
}

void TrackingManager::Start() {
    // Leaves Disabled, so plane updates count from here on; planes already found are first looked
    // at on the next PlanesUpdated.
    SetPlaneTrackingState(PlaneTrackingState::Incomplete);
}

}  // namespace Vexo::AR
