/*
 * Sorts detected planes into horizontal ones and walls, and derives from them the plane under the
 * user, the largest ground plane and the remaining surfaces. Each planesChanged event updates the
 * lists first and then runs Recalculate, which announces the results.
 */
#include "src/ar/PlaneManager.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/xr/ARRaycastManager.h"

namespace Vexo::AR {

float PlaneManager::Area(const ARPlane* plane) {
    return plane ? plane->size().x * plane->size().y : 0;
}

void PlaneManager::OnEnable() {
    if (planeManager)
        planesChanged_ =
            planeManager->planesChanged.Connect({this, &PlaneManager::OnPlanesChanged});
}

void PlaneManager::OnDisable() {
    planesChanged_.Disconnect();
}

void PlaneManager::OnPlanesChanged(ARPlanesChangedEventArgs args) {
    for (ARPlane* removed : args.removed) {
        std::erase(horizontalPlanes, removed);
        std::erase(walls, removed);
    }
    for (ARPlane* added : args.added) {
        // Whatever is not Vertical counts as horizontal here, whichever other alignment it has.
        if (added->alignment() == PlaneAlignment::Vertical)
            walls.push_back(added);
        else
            horizontalPlanes.push_back(added);
    }
    // Runs even when nothing was added or removed, since a plane that changed size can change
    // which one is largest.
    Recalculate();
}

void PlaneManager::Recalculate() {
    userPlane = FindUserPlane();
    largestGroundPlane = FindLargestPlane();
    // Built as a new list and swapped in, so a holder of the previous pointer keeps an unchanged
    // list. A null userPlane removes nothing.
    auto next = std::make_shared<std::vector<ARPlane*>>(horizontalPlanes);
    std::erase(*next, userPlane.get());
    surfaces = std::move(next);
    // Raised last, so listeners find all three results up to date.
    PlanesUpdated.Invoke();
}

ARPlane* PlaneManager::FindUserPlane() const {
    Camera* camera = Camera::main();
    if (!camera) {
        Debug::LogWarning("UserPlane can not be calculated without a main Camera.");
        return nullptr;
    }
    // Casts straight down from the camera. Without a planeManager hits stays empty, so the loop
    // below never reaches through it.
    std::vector<ARRaycastHit> hits;
    if (planeManager)
        ARRaycastManager::RaycastPlanes(planeManager->trackables(),
                                        Ray{camera->transform()->position(), {0, -1, 0}},
                                        TrackableType::Planes, hits);
    ARPlane* kept = nullptr;
    for (const ARRaycastHit& hit : hits) {
        ARPlane* plane = planeManager->GetPlane(hit.trackableId);
        if (!plane || !IsHorizontal(plane->alignment())) continue;
        // The largest plane under the camera wins, not the nearest: a 3 by 4 floor (12) beats a 1
        // by 0.5 table (0.5) above it. On equal areas the earlier hit stays.
        if (!kept || Area(plane) > Area(kept)) kept = plane;
    }
    if (!kept) Debug::LogWarning("No UserPlane found.");
    return kept;
}

// Null when there are no horizontal planes; walls are not considered.
ARPlane* PlaneManager::FindLargestPlane() const {
    ARPlane* kept = nullptr;
    for (ARPlane* plane : horizontalPlanes)
        if (!kept || Area(plane) > Area(kept)) kept = plane;
    return kept;
}

}  // namespace Vexo::AR
