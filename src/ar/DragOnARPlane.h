#pragma once
// The placement puck: a touch that begins on it drags it over the detected planes (hits
// inside a plane's polygon only); each step raises DidMove.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/physics/Collider.h"
#include "platform/xr/ARRaycastManager.h"

namespace Vexo::AR {

class DragOnARPlane : public Behaviour {
public:
    Event<> DidMove;
    Ref<ARRaycastManager> raycaster;
    // What a touch must hit to start a drag (the collider of its object when not set).
    Ref<Collider> col;
    bool isDragging = false;
    std::vector<ARRaycastHit> hits;

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("col", col);
    }

    // Whether a ray from the main camera through the screen point meets `col` within 100 units.
    bool TouchesPuck(glm::vec2 screenPoint) const;
};

}  // namespace Vexo::AR
