#pragma once
// Small AR helpers for development scenes and the placement road: snapping to the floor,
// reporting touch hits, and a viewer that spawns templates on a plane.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/ui/Text.h"
#include "platform/xr/ARRaycastManager.h"

namespace Vexo::AR {

// Snaps its object to the height of the user plane (or the largest ground plane) when enabled.
class PlaceOnFloor : public Behaviour {
public:
    glm::vec3 offset{0};
    void OnEnable() override;
    template <class V>
    void Fields(V& v) {
        v("offset", offset);
    }
};

// Reports where the first touch meets anything the platform can hit.
class ARPlacementController : public Behaviour {
public:
    Event<ARRaycastHit> UpdatedPlacementPoint;
    Ref<ARRaycastManager> raycaster;
    std::vector<ARRaycastHit> hits;
    void Start() override;
    void Update() override;
    template <class V>
    void Fields(V& v) {
        v("raycaster", raycaster);
    }
};

// Development viewer: steps through templates and spawns the current one where the screen
// centre meets a plane.
class AssetSpawningController : public Behaviour {
public:
    std::vector<Ref<GameObject>> templates;
    Ref<ARRaycastManager> raycastManager;
    Ref<Text> label;
    Ref<Transform> container;
    int current = 0;
    std::vector<ARRaycastHit> hits;

    void Start() override;
    void Next();
    void Previous();
    void Spawn();
    void Quit();
    static void SetLayerRecursively(GameObject* object, int layer);

    template <class V>
    void Fields(V& v) {
        v("templates", templates);
        v("raycastManager", raycastManager);
        v("label", label);
    }

private:
    void ShowName();
};

}  // namespace Vexo::AR
