#pragma once
// Detects planes: each plane the device reports gets an object cloned from planePrefab (or a
// bare object) carrying an ARPlane. planesChanged carries the planes added, updated and
// removed in one frame, raised inside the platform's frame pump. Main thread only.
#include <map>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/xr/ARPlane.h"

enum class PlaneDetectionMode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Everything = 3 };

struct ARPlanesChangedEventArgs {
    std::vector<ARPlane*> added;
    std::vector<ARPlane*> updated;
    std::vector<ARPlane*> removed;  // still alive while the event runs; destroyed at frame end
};

class ARPlaneManager final : public Behaviour {
public:
    Ref<GameObject> planePrefab;
    PlaneDetectionMode requestedDetectionMode = PlaneDetectionMode::Everything;

    Event<ARPlanesChangedEventArgs> planesChanged;

    // Live planes in the order they were added.
    std::vector<ARPlane*> trackables() const;
    int trackablesCount() const { return static_cast<int>(order_.size()); }
    ARPlane* GetPlane(TrackableId id) const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("planePrefab", planePrefab);
        v("requestedDetectionMode", requestedDetectionMode);
    }

private:
    void OnFrame();
    ARPlane* CreatePlane(const XRPlaneData& data);
    Connection listener_;
    std::map<TrackableId, Ref<ARPlane>> planes_;
    std::vector<TrackableId> order_;
};
