#pragma once
// Ray casts against the detected planes: from a screen point (through the AR camera) or along
// a world ray, filtered by trackable type, hits sorted nearest first. Each plane gives at most
// one hit, of the most exact kind the filter admits (inside the polygon, inside the bounds,
// on the infinite plane). Main thread only.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/CameraView.h"
#include "platform/xr/XRTypes.h"

class ARPlane;
class ARPlaneManager;

struct ARRaycastHit {
    TrackableId trackableId;
    Pose pose;           // at the hit, rotated as the plane
    float distance = 0;  // from the ray's origin, metres
    TrackableType hitType = TrackableType::None;
    ARPlane* trackable = nullptr;
};

class ARRaycastManager final : public Behaviour {
public:
    // Clears `hits`; true when anything was hit.
    bool Raycast(glm::vec2 screenPoint, std::vector<ARRaycastHit>& hits,
                 TrackableType trackableTypes = TrackableType::All) const;
    bool Raycast(const Ray& ray, std::vector<ARRaycastHit>& hits,
                 TrackableType trackableTypes = TrackableType::All) const;

    // The same test against a given plane list (no manager needed).
    static void RaycastPlanes(const std::vector<ARPlane*>& planes, const Ray& ray,
                              TrackableType types, std::vector<ARRaycastHit>& hits);

    template <class V>
    void Fields(V&) {}
};

// Even-odd point in polygon over 2D points.
bool XRPointInPolygon(glm::vec2 p, const std::vector<glm::vec2>& polygon);
