/*
 * Keeps a list of anchors, each on its own child object, and gathers their additions, removals and
 * changes into one event per frame. Creating or removing an anchor edits the list at once but only
 * queues the news. The Anchors-stage callback empties both queues, re-poses the anchors attached
 * to planes and invokes anchorsChanged if there is something to report. A separate handler on the
 * plane manager's event re-homes anchors whose plane was removed.
 */
#include "platform/xr/ARAnchorManager.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/xr/ARPlane.h"
#include "platform/xr/ARPlaneManager.h"
#include "platform/xr/XRRuntime.h"

Pose ARAnchor::pose() const {
    return {transform()->position(), transform()->rotation()};
}

ARAnchor* ARAnchorManager::Create(ARPlane* plane, const Pose& pose) {
    GameObject* go = GameObject::Create("Anchor");
    go->transform()->SetParent(transform());
    ARAnchor* anchor = go->AddComponent<ARAnchor>();
    anchor->id_ = TrackableId{nextId_++, 0xA2C};
    anchor->plane_ = plane;
    // The pose comes in world space, so an attached anchor undoes the plane's translation, then
    // its rotation. With an unrotated plane at (1, 0, 2) and a pose at (1.5, 0, 2), local_ gets
    // the position (0.5, 0, 0).
    if (plane) {
        const glm::quat inv = glm::inverse(plane->transform()->rotation());
        anchor->local_ = {inv * (pose.position - plane->transform()->position()),
                          inv * pose.rotation};
    } else {
        anchor->local_ = pose;
    }
    go->transform()->SetPositionAndRotation(pose.position, pose.rotation);
    anchors_.emplace_back(anchor);
    pendingAdded_.push_back(anchor);
    return anchor;
}

ARAnchor* ARAnchorManager::AddAnchor(const Pose& pose) {
    return Create(nullptr, pose);
}

ARAnchor* ARAnchorManager::AttachAnchor(ARPlane* plane, const Pose& pose) {
    // A null plane gives null rather than falling back to a free anchor.
    return plane ? Create(plane, pose) : nullptr;
}

bool ARAnchorManager::RemoveAnchor(ARAnchor* anchor) {
    auto it = std::find_if(anchors_.begin(), anchors_.end(),
                           [&](const Ref<ARAnchor>& a) { return a.get() == anchor; });
    if (it == anchors_.end()) return false;
    anchors_.erase(it);
    // An anchor removed before the next frame callback leaves the added queue, so the event does
    // not list it as added.
    std::erase(pendingAdded_, anchor);
    pendingRemoved_.push_back(anchor);
    Destroy(anchor->gameObject());
    return true;
}

std::vector<ARAnchor*> ARAnchorManager::trackables() const {
    std::vector<ARAnchor*> out;
    for (const auto& a : anchors_)
        if (a) out.push_back(a.get());
    return out;
}

void ARAnchorManager::OnEnable() {
    listener_ = XRRuntime::AddListener(XRRuntime::Stage::Anchors, [this] { OnFrame(); });
    sessionReset_ = XRRuntime::sessionReset().Connect({this, &ARAnchorManager::OnSessionReset});
    planes_ = GetComponent<ARPlaneManager>();
    // A plane manager on the same object wins over one found elsewhere. With neither,
    // planesChanged_ stays unconnected and anchors are not moved between planes.
    if (!planes_) planes_ = FindObjectOfType<ARPlaneManager>();
    if (planes_)
        planesChanged_ = planes_->planesChanged.Connect({this, &ARAnchorManager::OnPlanesChanged});
}

void ARAnchorManager::OnDisable() {
    listener_.Disconnect();
    sessionReset_.Disconnect();
    planesChanged_.Disconnect();
}

void ARAnchorManager::OnSessionReset() {
    // trackables() returns a separate vector, so RemoveAnchor can erase from anchors_ without
    // disturbing this loop.
    for (ARAnchor* a : trackables()) RemoveAnchor(a);
}

void ARAnchorManager::OnPlanesChanged(ARPlanesChangedEventArgs args) {
    // An anchor on a plane that was merged into another moves over to it, keeping its pose.
    for (ARPlane* removed : args.removed) {
        ARPlane* into = removed->subsumedBy();
        for (const auto& ref : anchors_) {
            ARAnchor* a = ref.get();
            if (!a || a->plane_.get() != removed) continue;
            // The world pose comes from the anchor's own transform, not from the removed plane, so
            // it can be re-expressed in the new plane's frame. With no successor the anchor
            // becomes a free one and OnFrame stops moving it.
            const Pose world = a->pose();
            a->plane_ = into;
            if (into) {
                const glm::quat inv = glm::inverse(into->transform()->rotation());
                a->local_ = {inv * (world.position - into->transform()->position()),
                             inv * world.rotation};
            } else {
                a->local_ = world;
            }
        }
    }
}

void ARAnchorManager::OnFrame() {
    ARAnchorsChangedEventArgs args;
    // Emptying the queues before the event goes out means an anchor that a listener adds or
    // removes is reported in the next frame's event.
    args.added = std::exchange(pendingAdded_, {});
    args.removed = std::exchange(pendingRemoved_, {});
    const bool tracking = XRRuntime::sessionState() == ARSessionState::SessionTracking;
    for (const auto& ref : anchors_) {
        ARAnchor* a = ref.get();
        if (!a) continue;
        const ::TrackingState state =
            tracking ? ::TrackingState::Tracking : ::TrackingState::Limited;
        // state_ starts as Tracking, so an anchor created while the session is not tracking
        // appears in both added and updated on its first frame. A free anchor can enter updated
        // only through such a state change.
        bool changed = state != a->state_;
        a->state_ = state;
        ARPlane* plane = a->plane_.get();
        if (plane) {
            const Pose p{plane->transform()->TransformPoint(a->local_.position),
                         plane->transform()->rotation() * a->local_.rotation};
            changed = changed || p.position != a->transform()->position();
            a->transform()->SetPositionAndRotation(p.position, p.rotation);
        }
        if (changed) args.updated.push_back(a);
    }
    if (!args.added.empty() || !args.updated.empty() || !args.removed.empty())
        anchorsChanged.Invoke(args);
}
