/*
 * Finds where a ray meets the detected planes. The screen overload makes a ray from the main
 * camera and passes it to the ray overload, which finds a plane manager and gives its planes to
 * RaycastPlanes. That function intersects in world space, then tests the point in the plane's own
 * 2D frame.
 */
#include "platform/xr/ARRaycastManager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/xr/ARPlane.h"
#include "platform/xr/ARPlaneManager.h"

// Counts the edges crossed to the right of the point; an odd count means inside. In a square from
// (0,0) to (2,2), the point (1,1) crosses the edge at x = 2 but not the one at x = 0, so it is
// inside. An empty polygon gives false.
bool XRPointInPolygon(glm::vec2 p, const std::vector<glm::vec2>& polygon) {
    bool inside = false;
    const size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const glm::vec2 a = polygon[i], b = polygon[j];
        // The half-open ranges count a vertex shared by two edges once, and rule out horizontal
        // edges, which would divide by zero below.
        if ((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y))
            if (p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

void ARRaycastManager::RaycastPlanes(const std::vector<ARPlane*>& planes, const Ray& ray,
                                     TrackableType types, std::vector<ARRaycastHit>& hits) {
    // Unit length makes t a distance in metres. From height 2 straight down onto a plane at height
    // 0, t is -2 / -1 = 2.
    const glm::vec3 dir = glm::normalize(ray.direction);
    for (ARPlane* plane : planes) {
        if (!plane) continue;
        const Pose pose = plane->pose();
        const glm::vec3 n = pose.up();
        const float denom = glm::dot(dir, n);
        // A ray parallel to the plane has no single hit point. The absolute value lets a plane be
        // hit from either side.
        if (std::abs(denom) < 1e-6f) continue;
        const float t = glm::dot(pose.position - ray.origin, n) / denom;
        if (t < 0) continue;
        const glm::vec3 at = ray.origin + dir * t;
        const glm::vec3 local = glm::inverse(pose.rotation) * (at - pose.position);
        const glm::vec2 uv(local.x, local.z);
        TrackableType kind = TrackableType::None;
        if (Any(types & TrackableType::PlaneWithinPolygon) &&
            XRPointInPolygon(uv, plane->boundary()))
            kind = TrackableType::PlaneWithinPolygon;
        else if (Any(types & TrackableType::PlaneWithinBounds) &&
                 std::abs(uv.x - plane->centerInPlaneSpace().x) <= plane->extents().x &&
                 std::abs(uv.y - plane->centerInPlaneSpace().y) <= plane->extents().y)
            kind = TrackableType::PlaneWithinBounds;
        else if (Any(types & TrackableType::PlaneWithinInfinity))
            kind = TrackableType::PlaneWithinInfinity;
        if (kind == TrackableType::None) continue;
        hits.push_back({plane->trackableId(), Pose{at, pose.rotation}, t, kind, plane});
    }
    // Hits at equal distance keep the order of the plane list.
    std::stable_sort(hits.begin(), hits.end(), [](const ARRaycastHit& a, const ARRaycastHit& b) {
        return a.distance < b.distance;
    });
}

bool ARRaycastManager::Raycast(const Ray& ray, std::vector<ARRaycastHit>& hits,
                               TrackableType types) const {
    hits.clear();
    ARPlaneManager* planes = GetComponent<ARPlaneManager>();
    if (!planes) planes = FindObjectOfType<ARPlaneManager>();
    if (planes) RaycastPlanes(planes->trackables(), ray, types, hits);
    return !hits.empty();
}

bool ARRaycastManager::Raycast(glm::vec2 screenPoint, std::vector<ARRaycastHit>& hits,
                               TrackableType types) const {
    hits.clear();
    Camera* camera = Camera::main();
    if (!camera) return false;
    return Raycast(camera->ScreenPointToRay(screenPoint), hits, types);
}
