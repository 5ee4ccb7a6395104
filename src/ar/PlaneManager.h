#pragma once
// Sorts the detected planes into horizontal planes and walls, and picks the user plane (the
// largest horizontal plane straight below the camera) and the largest ground plane after each
// change. PlanesUpdated is raised inside the platform's planes-changed callback.
#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/xr/ARPlaneManager.h"
#include "src/app/Singleton.h"

namespace Vexo::AR {

enum class PlaneType : int32_t { UserPlane = 0, Surface = 1, Wall = 2 };

class PlaneManager : public Util::Singleton<PlaneManager> {
public:
    Event<> PlanesUpdated;

    // The platform's plane detection; set in the scene. Without it nothing is subscribed.
    Ref<ARPlaneManager> planeManager;

    ARPlane* UserPlane() const { return userPlane.get(); }
    ARPlane* LargestGroundPlane() const { return largestGroundPlane.get(); }
    const std::vector<ARPlane*>& HorizontalPlanes() const { return horizontalPlanes; }
    // HorizontalPlanes without UserPlane; a new list at each recalculation.
    // A new list at each recalculation: a holder of an earlier one keeps what it held.
    std::shared_ptr<const std::vector<ARPlane*>> Surfaces() const { return surfaces; }
    const std::vector<ARPlane*>& Walls() const { return walls; }

    // Area as planes are compared here: the product of the two size components.
    static float Area(const ARPlane* plane);

    void OnEnable() override;
    void OnDisable() override;

    // Runs the list update and recalculation for one change set (the platform's callback).
    void OnPlanesChanged(ARPlanesChangedEventArgs args);

    template <class V>
    void Fields(V& v) {
        v("planeManager", planeManager);
    }

private:
    void Recalculate();
    ARPlane* FindUserPlane() const;
    ARPlane* FindLargestPlane() const;

    Ref<ARPlane> userPlane;
    Ref<ARPlane> largestGroundPlane;
    std::vector<ARPlane*> horizontalPlanes;
    std::shared_ptr<const std::vector<ARPlane*>> surfaces =
        std::make_shared<const std::vector<ARPlane*>>();
    std::vector<ARPlane*> walls;
    Connection planesChanged_;
};

}  // namespace Vexo::AR
