#pragma once
// One detected plane, on its own object whose transform is the plane's frame (y along the
// normal). The plane manager creates it from its template, updates it from the device each
// frame and destroys it on removal. Main thread only.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/xr/XRProvider.h"

class ARPlane final : public Behaviour {
public:
    TrackableId trackableId() const { return data_.trackableId; }
    PlaneAlignment alignment() const { return data_.alignment; }
    ::TrackingState trackingState() const { return data_.trackingState; }
    // Extent along the plane's local x and z, metres.
    glm::vec2 size() const { return data_.size; }
    glm::vec2 extents() const { return data_.size * 0.5f; }
    glm::vec2 centerInPlaneSpace() const { return data_.center; }
    // World position of the plane's centre.
    glm::vec3 center() const;
    glm::vec3 normal() const;
    // Closed polygon in the plane's frame, counter-clockwise seen from above the normal.
    const std::vector<glm::vec2>& boundary() const { return data_.boundary; }
    // Vertices of the visual mesh in the plane's frame: the boundary at height 0, in order.
    const std::vector<glm::vec3>& meshVertices() const { return meshVertices_; }
    // The plane that took this one over, or none.
    ARPlane* subsumedBy() const { return subsumedBy_.get(); }
    Pose pose() const { return data_.pose; }

    // Raised after the boundary changed (the mesh visualiser rebuilds).
    Event<ARPlane*> boundaryChanged;

    // Plane manager side.
    void UpdateFrom(const XRPlaneData& data);
    void SetSubsumedBy(ARPlane* plane) { subsumedBy_ = plane; }
    const XRPlaneData& data() const { return data_; }

    template <class V>
    void Fields(V&) {}

private:
    XRPlaneData data_;
    std::vector<glm::vec3> meshVertices_;
    Ref<ARPlane> subsumedBy_;
};

// Builds the plane's visual mesh (a fan over the boundary) into the MeshFilter on its object.
class ARPlaneMeshVisualizer final : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V&) {}

private:
    void Rebuild(ARPlane* plane);
    Connection boundaryChanged_;
};
