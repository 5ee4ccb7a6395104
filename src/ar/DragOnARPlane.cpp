/*
 * Keeps a drag as a small state across frames: a first touch that begins on the collider sets
 * isDragging, moves then place the object at the plane hit, and lifting or cancelling clears it. A
 * touch that begins elsewhere and slides onto the puck does not start a drag.
 */
#include "src/ar/DragOnARPlane.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Input.h"

namespace Vexo::AR {

void DragOnARPlane::Start() {
    raycaster = FindObjectOfType<ARRaycastManager>();
    if (!raycaster) {
        Debug::LogError(
            "DragOnARPlane: no ARRaycastManager was found in the scene; the puck cannot be "
            "dragged.");
        Destroy(this);
        return;
    }
    if (!col) col = GetComponent<Collider>();
}

bool DragOnARPlane::TouchesPuck(glm::vec2 screenPoint) const {
    Camera* camera = Camera::main();
    if (!camera || !col) return false;
    Ray ray = camera->ScreenPointToRay(screenPoint);
    // A unit direction makes the limit of 100 below a distance in world units.
    ray.direction = glm::normalize(ray.direction);
    RaycastHit hit;
    return col->Raycast(ray, hit, 100);
}

void DragOnARPlane::Update() {
    if (Input::touchCount() == 0) {
        // No touches at all also ends a drag, even if no Ended phase was seen.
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
