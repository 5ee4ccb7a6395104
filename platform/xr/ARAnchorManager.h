#pragma once
// Anchors: fixed poses the app hangs content on. An anchor at a pose keeps its pose in the
// session's space; one attached to a plane keeps its pose relative to the plane and follows
// the plane as the device refines it (and moves to the plane that subsumes it). A session
// reset removes every anchor. anchorsChanged is raised inside the platform's frame pump.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/xr/ARPlaneManager.h"
#include "platform/xr/XRTypes.h"

class ARPlane;
class ARPlaneManager;

class ARAnchor final : public Behaviour {
public:
    TrackableId trackableId() const { return id_; }
    ::TrackingState trackingState() const { return state_; }
    ARPlane* attachedPlane() const { return plane_.get(); }
    Pose pose() const;

    template <class V>
    void Fields(V&) {}

private:
    friend class ARAnchorManager;
    TrackableId id_;
    ::TrackingState state_ = ::TrackingState::Tracking;
    Ref<ARPlane> plane_;
    Pose local_;  // relative to the plane, or the session's space without one
};

struct ARAnchorsChangedEventArgs {
    std::vector<ARAnchor*> added, updated, removed;
};

class ARAnchorManager final : public Behaviour {
public:
    Event<ARAnchorsChangedEventArgs> anchorsChanged;

    ARAnchor* AddAnchor(const Pose& pose);
    ARAnchor* AttachAnchor(ARPlane* plane, const Pose& pose);
    bool RemoveAnchor(ARAnchor* anchor);
    std::vector<ARAnchor*> trackables() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V&) {}

private:
    ARAnchor* Create(ARPlane* plane, const Pose& pose);
    void OnFrame();
    void OnSessionReset();
    void OnPlanesChanged(ARPlanesChangedEventArgs args);
    Connection listener_;
    Ref<ARPlaneManager> planes_;
    uint64_t nextId_ = 1;
    std::vector<Ref<ARAnchor>> anchors_;
    std::vector<ARAnchor*> pendingAdded_, pendingRemoved_;
    Connection sessionReset_;
    Connection planesChanged_;
};
