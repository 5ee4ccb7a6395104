#include "src/ar/DragOnARPlane.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Input.h"

namespace Vexo::AR {

namespace {
// Slab test of a ray against a box; the entry distance, or none.
bool RayHitsBox(const Ray& ray, const Bounds& box, float maxDistance) {
    float tmin = 0, tmax = maxDistance;
    const glm::vec3 lo = box.min(), hi = box.max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = ray.direction[axis];
        if (std::abs(d) < 1e-8f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    return true;
}
}  // namespace

void DragOnARPlane::Start() {
    raycaster = FindObjectOfType<ARRaycastManager>();
    if (!raycaster) {
        Debug::LogError("DragOnARPlane: no ARRaycastManager was found in the scene; the puck cannot be dragged.");
        Destroy(this);
        return;
    }
    if (!col) col = GetComponent<RendererComponent>();
    if (!col) col = GetComponentInChildren<RendererComponent>();
}

bool DragOnARPlane::TouchesPuck(glm::vec2 screenPoint) const {
    Camera* camera = Camera::main();
    if (!camera || !col) return false;
    Ray ray = camera->ScreenPointToRay(screenPoint);
    ray.direction = glm::normalize(ray.direction);
    return RayHitsBox(ray, col->bounds(), 100);
}

void DragOnARPlane::Update() {
    if (Input::touchCount() == 0) {
        isDragging = false;
        return;
    }
    const Touch touch = Input::GetTouch(0);
    switch (touch.phase) {
        case TouchPhase::Began:
            if (TouchesPuck(touch.position)) isDragging = true;
            break;
        case TouchPhase::Moved:
            if (isDragging && raycaster &&
                raycaster->Raycast(touch.position, hits, TrackableType::PlaneWithinPolygon)) {
                transform()->SetPosition(hits.front().pose.position);
                DidMove.Invoke();
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            isDragging = false;
            break;
        case TouchPhase::Stationary:
            break;
    }
}

}  // namespace Vexo::AR
