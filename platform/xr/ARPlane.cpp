/*
 * Keeps a detected plane's data, transform and mesh vertices in step with the device, and builds a
 * visible mesh from them. UpdateFrom stores the new data and raises boundaryChanged when the
 * outline needs rebuilding; the visualizer answers by putting a new mesh into the MeshFilter.
 * Vertices stay in plane space, so a change of pose needs no new mesh.
 */
#include "platform/xr/ARPlane.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"

glm::vec3 ARPlane::center() const {
    return transform()->TransformPoint(glm::vec3(data_.center.x, 0, data_.center.y));
}

glm::vec3 ARPlane::normal() const {
    return transform()->up();
}

void ARPlane::UpdateFrom(const XRPlaneData& data) {
    // Must be compared before data_ is overwritten on the next line.
    const bool boundaryMoved = data.boundary != data_.boundary;
    data_ = data;
    transform()->SetPositionAndRotation(data.pose.position, data.pose.rotation);
    if (!boundaryMoved && !meshVertices_.empty()) return;
    meshVertices_.clear();
    meshVertices_.reserve(data.boundary.size());
    for (glm::vec2 p : data.boundary) meshVertices_.push_back({p.x, 0, p.y});
    boundaryChanged.Invoke(this);
}

void ARPlaneMeshVisualizer::OnEnable() {
    if (auto* plane = GetComponent<ARPlane>()) {
        boundaryChanged_ = plane->boundaryChanged.Connect({this, &ARPlaneMeshVisualizer::Rebuild});
        // The plane may have had its outline before this connection existed, so that event was
        // missed.
        if (!plane->meshVertices().empty()) Rebuild(plane);
    }
}

void ARPlaneMeshVisualizer::OnDisable() {
    boundaryChanged_.Disconnect();
}

void ARPlaneMeshVisualizer::Rebuild(ARPlane* plane) {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) return;
    const auto& v = plane->meshVertices();
    // With fewer than three points the filter keeps the mesh it had.
    if (v.size() < 3) return;
    auto mesh = std::make_shared<Mesh>();
    std::vector<glm::vec2> uv;
    std::vector<glm::vec3> normals(v.size(), glm::vec3(0, 1, 0));
    uv.reserve(v.size());
    // World-scaled texture coordinates so a grid texture keeps its size as the plane grows.
    for (const glm::vec3& p : v) uv.push_back({p.x, p.z});
    std::vector<uint32_t> indices;
    // Five vertices give (0,1,2), (0,2,3) and (0,3,4). A fan from vertex 0 relies on a convex
    // outline.
    for (uint32_t i = 1; i + 1 < v.size(); ++i) indices.insert(indices.end(), {0, i, i + 1});
    mesh->SetVertices(v);
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(indices));
    mesh->RecalculateBounds();
    filter->SetMesh(std::move(mesh));
}
