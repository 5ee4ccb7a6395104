/*
 * Small scene components for AR: setting an object at floor height, reporting touches that hit
 * tracked surfaces, spawning a chosen template at the screen centre, shifting a material's
 * offsets, and moving and turning a character from touch, mouse and keys. The components do not
 * call one another; engine callbacks drive them, except for the spawner's Next, Previous, Spawn
 * and Quit, which wait for a caller. Both ray casts fill the member list hits and use its first
 * entry.
 */
#include "src/ar/ARHelpers.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Input.h"
#include "src/ar/PlaneManager.h"

namespace Vexo::AR {

void PlaceOnFloor::OnEnable() {
    auto* planes = PlaneManager::Instance();
    ARPlane* plane = planes->UserPlane() ? planes->UserPlane() : planes->LargestGroundPlane();
    if (!plane) return;
    // Height comes from the plane, x and z from the object itself: at (1, 0, 2), with offset (0.1,
    // 0.02, 0) and a plane at y -1.2, it lands at (1.1, -1.18, 2).
    const glm::vec3 p = transform()->position();
    transform()->SetPosition(
        {p.x + offset.x, plane->transform()->position().y + offset.y, p.z + offset.z});
}

void ARPlacementController::Start() {
    if (!raycaster) raycaster = FindObjectOfType<ARRaycastManager>();
    if (!raycaster) {
        Debug::LogError("ARPlacementController: no ARRaycastManager was found in the scene.");
        Destroy(this);
    }
}

void ARPlacementController::Update() {
    if (Input::touchCount() < 1 || !raycaster) return;
    // Repeats on each frame with a touch down, so a held finger gives a stream of points.
    if (raycaster->Raycast(Input::GetTouch(0).position, hits, TrackableType::All))
        UpdatedPlacementPoint.Invoke(hits.front());
}

void AssetSpawningController::Start() {
    GameObject* holder = GameObject::Create("Container");
    holder->transform()->SetParent(transform());
    container = holder->transform();
    if (!raycastManager)
        Debug::Log("AssetSpawningController: no ray cast component is set; spawning is off.");
    ShowName();
}

void AssetSpawningController::ShowName() {
    if (!label || templates.empty()) return;
    const auto& t = templates[static_cast<size_t>(current)];
    label->text = t ? t->name() : std::string();
}

void AssetSpawningController::Next() {
    if (templates.empty()) return;
    current = (current + 1) % static_cast<int>(templates.size());
    ShowName();
}

void AssetSpawningController::Previous() {
    if (templates.empty()) return;
    // The added size keeps the remainder from going negative: with three templates, 0 steps back
    // to (0 - 1 + 3) % 3 = 2.
    current =
        (current - 1 + static_cast<int>(templates.size())) % static_cast<int>(templates.size());
    ShowName();
}

void AssetSpawningController::Spawn() {
    if (!container) return;
    // Iterates over a copy because detaching a child changes the container's own list. The old
    // object goes first, so a ray that misses leaves nothing spawned.
    for (Transform* child : std::vector<Transform*>(container->children())) {
        child->SetParent(nullptr);
        Destroy(child->gameObject());
    }
    if (!raycastManager || templates.empty() || !templates[static_cast<size_t>(current)]) return;
    const glm::vec2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
    if (!raycastManager->Raycast(centre, hits, TrackableType::Planes)) return;
    GameObject* spawned =
        Instantiate(templates[static_cast<size_t>(current)].get(), container.get());
    // Set in world space after parenting, so the container's own pose does not shift it.
    spawned->transform()->SetPositionAndRotation(hits.front().pose.position,
                                                 hits.front().pose.rotation);
    spawned->SetActive(true);
}

void AssetSpawningController::Quit() {
    SceneLoader::LoadScene(0);
}

void AssetSpawningController::SetLayerRecursively(GameObject* object, int layer) {
    if (!object) return;
    object->SetLayer(layer);
    for (Transform* child : object->transform()->children())
        SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace Vexo::AR

namespace Vexo::AR {

void DeviceGyroController::Update() {
    // A phone would add its unbiased rotation rates here: target.x -= rate about y,
    // target.y += rate about x.
    current = current + (target - current) * std::clamp(smoothing, 0.0f, 1.0f);
    current.x = std::fmod(current.x, 360.0f) / 360.0f;
    current.y = std::fmod(current.y, 360.0f) / 360.0f;
    if (!Material) return;
    const float s = inverted ? 1.0f : -1.0f;
    Material->SetFloat("_XOffset", s * speed * current.x);
    Material->SetFloat("_YOffset", s * speed * current.y);
}

}  // namespace Vexo::AR

namespace Vexo::AR {

void ARCharacterController::UpdateDirection() {
    mouseDirection = {MouseInvertedX ? 1.0f : -1.0f, MouseInvertedY ? 1.0f : -1.0f};
}

void ARCharacterController::Start() {
    if (movementObject) currentPosition_ = targetPosition_ = movementObject->localPosition();
    UpdateDirection();
    canTap = true;
    canLookAt = false;
}

void ARCharacterController::Update() {
    canTap = true;
    // While this is off, input is ignored and IsShooting keeps its last value.
    if (!NeedsUpdate) return;
    UpdateDirection();
    if (Input::touchSupported() && Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Began) {
            initialHoldPosition = t.position;
            isDown = true;
            if (canTap) IsShooting = true;
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            IsShooting = false;
            initialHoldPosition.reset();
            isDown = false;
        }
        // A touch takes over the whole frame: mouse, movement keys and look are not read.
        return;
    }
    const glm::vec2 mouse(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
    moved = mouse.x != 0 || mouse.y != 0;
    if (Input::GetMouseButtonDown(0)) IsShooting = true;
    if (Input::GetMouseButtonUp(0)) IsShooting = false;
    if (Input::GetMouseButtonDown(1)) initialHoldPosition = glm::vec2(Input::mousePosition());
    if (Input::GetMouseButtonUp(1)) initialHoldPosition.reset();
    straffe = Input::GetAxis("Horizontal") * MoveVelocity * Time::deltaTime();
    translation = Input::GetAxis("Vertical") * MoveVelocity * Time::deltaTime();
    // Rotating the step makes it follow the way the object faces; delta time, applied above, makes
    // MoveVelocity a speed per second.
    if (movementObject)
        movementObject->SetLocalPosition(movementObject->localPosition() +
                                         movementObject->localRotation() *
                                             glm::vec3(straffe, 0, translation));
    const bool shiftReleased = Input::GetKeyUp(KeyCode::LeftShift);
    if (Input::GetKeyDown(KeyCode::LeftShift)) canLookAt = true;
    if (shiftReleased) canLookAt = false;
    // With PressToLook, looking works only while left shift is held; the frame of its release
    // skips looking in either mode.
    if ((PressToLook && !canLookAt) || shiftReleased) return;
    sensitivityVector = glm::vec2(Sensitivity * Smoothing);
    mouseVector = mouse * sensitivityVector;
    // With Sensitivity 2 and Smoothing 4, a mouse step of 1 becomes 8 and the first blend takes a
    // quarter of it, 2; steady motion builds towards 8. Smoothing must not be zero.
    smoothV = glm::mix(smoothV, mouseVector, 1.0f / Smoothing);
    mouseLook += smoothV;
    // Limits the stored angle, not just the applied one, so motion past the limit does not pile up
    // to be undone later.
    mouseLook.y = std::clamp(mouseLook.y, lookAtYMinAngle, lookAtYMaxAngle);
    if (lookAtYObject)
        lookAtYObject->SetLocalRotation(
            glm::angleAxis(glm::radians(mouseLook.y * mouseDirection.y), glm::vec3(1, 0, 0)));
    if (lookAtXObject)
        lookAtXObject->SetLocalRotation(
            glm::angleAxis(glm::radians(-(mouseLook.x * mouseDirection.x)), glm::vec3(0, 1, 0)));
}

}  // namespace Vexo::AR
