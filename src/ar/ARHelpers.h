#pragma once
// Small AR helpers for development scenes and the placement road: snapping to the floor,
// reporting touch hits, and a viewer that spawns templates on a plane.
#include <optional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/gfx/Material.h"
#include "platform/render/RenderFields.h"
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

namespace Vexo::AR {

// Scrolls a material's "_XOffset" / "_YOffset" with the phone's rotation (a gyroscope-driven
// backdrop). The desktop phone has no gyroscope, so the target stays where it is.
class DeviceGyroController : public Behaviour {
public:
    std::shared_ptr<::Material> Material;
    float smoothing = 0.1f;
    float speed = 100;
    bool inverted = false;
    glm::vec2 current{0};
    glm::vec2 target{0};

    void Update() override;
    template <class V>
    void Fields(V& v) {
        v("Material", Material);
        v("smoothing", smoothing);
        v("speed", speed);
        v("inverted", inverted);
    }
};

}  // namespace Vexo::AR

namespace Vexo::AR {

// Desktop control of a development scene's view: the keyboard moves `movementObject`, the
// mouse (while Shift is held, or always without PressToLook) turns the two look objects; on a
// touch screen a touch is a shot.
class ARCharacterController : public Behaviour {
public:
    bool NeedsUpdate = true;
    float MovementSmoothFactor = 0.5f;
    Ref<Transform> movementObject;
    float MoveVelocity = 3;
    bool PressToLook = true;
    Ref<Transform> lookAtXObject;
    Ref<Transform> lookAtYObject;
    float lookAtYMinAngle = -35;
    float lookAtYMaxAngle = 75;
    float Sensitivity = 5;
    float Smoothing = 2;
    bool MouseInvertedY = false;
    bool MouseInvertedX = false;

    bool isDown = false;
    bool moved = false;
    float translation = 0;
    float straffe = 0;
    std::optional<glm::vec2> initialHoldPosition;
    glm::vec2 mouseLook{0};
    glm::vec2 smoothV{0};
    glm::vec2 mouseVector{0};
    glm::vec2 sensitivityVector{0};
    glm::vec2 mouseDirection{-1, -1};
    bool IsShooting = false;
    bool canTap = true;
    bool canLookAt = false;

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("NeedsUpdate", NeedsUpdate);
        v("MovementSmoothFactor", MovementSmoothFactor);
        v("movementObject", movementObject);
        v("MoveVelocity", MoveVelocity);
        v("PressToLook", PressToLook);
        v("lookAtXObject", lookAtXObject);
        v("lookAtYObject", lookAtYObject);
        v("lookAtYMinAngle", lookAtYMinAngle);
        v("lookAtYMaxAngle", lookAtYMaxAngle);
        v("Sensitivity", Sensitivity);
        v("Smoothing", Smoothing);
        v("MouseInvertedY", MouseInvertedY);
        v("MouseInvertedX", MouseInvertedX);
    }

private:
    void UpdateDirection();
    glm::vec3 currentPosition_{0}, targetPosition_{0};
};

}  // namespace Vexo::AR
