#pragma once
// Turns the platform's session state and the floor coverage into the app's tracking state,
// and holds the app's wish to track. Everything is raised synchronously on the main thread,
// inside the call that caused it.
#include "platform/engine/Event.h"
#include "platform/xr/ARSession.h"
#include "src/app/Singleton.h"
#include "src/ar/TrackingTypes.h"

namespace Vexo::AR {

class PlaneManager;

class TrackingManager : public Util::Singleton<TrackingManager> {
public:
    TrackingManager();

    Event<TrackingState> TrackingUpdated;            // the state changed
    Event<bool> ShouldBeTrackingUpdated;             // every write of ShouldBeTracking
    Event<PlaneTrackingState> PlaneTrackingUpdated;  // Incomplete <-> Complete, before the store

    // The properties PlaneTrackingState, SessionState, TrackingState and NotTrackingReason.
    PlaneTrackingState GetPlaneTrackingState() const { return planeTrackingState; }
    void SetPlaneTrackingState(PlaneTrackingState value);
    SessionState GetSessionState() const { return sessionState; }
    TrackingState GetTrackingState() const { return trackingState; }
    NotTrackingReason GetNotTrackingReason() const { return notTrackingReason; }
    bool ShouldBeTracking() const { return shouldBeTracking; }
    void SetShouldBeTracking(bool value);
    bool IsDebugging() const { return isDebugging; }

    // Width times depth of the largest ground plane; 0 without one.
    float LargestGroundPlaneArea() const;
    // LargestGroundPlaneArea over minGroundPlaneArea, clamped to [0, 1].
    float TrackingProgress() const;

    int minHorizontalPlanes = 1;
    int minVerticalPlanes = 0;
    float minGroundPlaneArea = 2.0f;
    bool isDebugging = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("minHorizontalPlanes", minHorizontalPlanes);
        v("minVerticalPlanes", minVerticalPlanes);
        v("minGroundPlaneArea", minGroundPlaneArea);
        v("isDebugging", isDebugging);
    }

private:
    void Reevaluate();
    void OnSessionStateChanged(ARSessionStateChangedEventArgs args);
    void OnPlanesUpdated();
    void RecalculatePlaneTracking();

    PlaneTrackingState planeTrackingState = PlaneTrackingState::Disabled;
    SessionState sessionState = SessionState::NotTracking;
    TrackingState trackingState = TrackingState::NotTracking;
    NotTrackingReason notTrackingReason = NotTrackingReason::None;
    bool shouldBeTracking = false;
    Ref<PlaneManager> planeManager;
    Connection planesUpdated_;
    Connection sessionStateChanged_;
};

}  // namespace Vexo::AR
