/*
 * Mirrors the device's planes as scene objects. Each frame it passes on the wanted detection mode,
 * takes the device's changes, applies them as additions, updates and removals in that order, and
 * then invokes planesChanged with the results. planes_ finds a plane by id and order_ keeps the
 * order of arrival, so the two must change together.
 */
#include "platform/xr/ARPlaneManager.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/xr/XRRuntime.h"

std::vector<ARPlane*> ARPlaneManager::trackables() const {
    std::vector<ARPlane*> out;
    for (const TrackableId& id : order_)
        if (ARPlane* p = GetPlane(id)) out.push_back(p);
    return out;
}

ARPlane* ARPlaneManager::GetPlane(TrackableId id) const {
    auto it = planes_.find(id);
    return it == planes_.end() ? nullptr : it->second.get();
}

void ARPlaneManager::OnEnable() {
    listener_ = XRRuntime::AddListener(XRRuntime::Stage::Planes, [this] { OnFrame(); });
}

void ARPlaneManager::OnDisable() {
    listener_.Disconnect();
}

ARPlane* ARPlaneManager::CreatePlane(const XRPlaneData& data) {
    GameObject* go = nullptr;
    if (planePrefab) {
        go = Instantiate(planePrefab.get(), transform());
        // Activates the clone explicitly, so a template kept inactive still yields an active plane
        // object.
        go->SetActive(true);
    } else {
        go = GameObject::Create("ARPlane");
        go->transform()->SetParent(transform());
    }
    go->SetName("ARPlane " + data.trackableId.ToString());
    ARPlane* plane = go->GetComponent<ARPlane>();
    if (!plane) plane = go->AddComponent<ARPlane>();
    plane->UpdateFrom(data);
    return plane;
}

void ARPlaneManager::OnFrame() {
    XRProvider* device = XRRuntime::provider();
    if (!device) return;
    const int mode = static_cast<int>(requestedDetectionMode);
    // Bit 1 asks for horizontal and bit 2 for vertical planes, so Vertical (2) passes false, true.
    // This comes before the early return so that a new mode reaches the device even when no plane
    // changed.
    device->SetPlaneDetection(mode & 1, mode & 2);
    XRPlaneChanges changes = device->TakePlaneChanges();
    if (changes.empty()) return;
    const auto& all = device->planes();
    auto find = [&](const TrackableId& id) -> const XRPlaneData* {
        for (const auto& p : all)
            if (p.trackableId == id) return &p;
        return nullptr;
    };
    ARPlanesChangedEventArgs args;
    for (const TrackableId& id : changes.added) {
        const XRPlaneData* data = find(id);
        // Skips an id the device no longer lists, and one that already has an object, which would
        // otherwise get a second.
        if (!data || planes_.count(id)) continue;
        ARPlane* plane = CreatePlane(*data);
        planes_[id] = plane;
        order_.push_back(id);
        args.added.push_back(plane);
    }
    for (const TrackableId& id : changes.updated) {
        const XRPlaneData* data = find(id);
        ARPlane* plane = GetPlane(id);
        if (!data || !plane) continue;
        plane->UpdateFrom(*data);
        args.updated.push_back(plane);
    }
    for (size_t i = 0; i < changes.removed.size(); ++i) {
        const TrackableId& id = changes.removed[i];
        ARPlane* plane = GetPlane(id);
        if (!plane) continue;
        // removedSubsumedBy runs parallel to removed. Additions are already applied, so a
        // successor added this frame is found; one removed earlier in this loop gives null. The
        // link must be set before the event, where the anchor manager reads it to move anchors.
        if (i < changes.removedSubsumedBy.size())
            plane->SetSubsumedBy(GetPlane(changes.removedSubsumedBy[i]));
        args.removed.push_back(plane);
        planes_.erase(id);
        std::erase(order_, id);
        Destroy(plane->gameObject());
    }
    planesChanged.Invoke(args);
}
