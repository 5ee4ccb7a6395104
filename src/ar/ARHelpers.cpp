#include "src/ar/ARHelpers.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Input.h"
#include "src/ar/PlaneManager.h"

namespace Vexo::AR {

void PlaceOnFloor::OnEnable() {
    auto* planes = PlaneManager::Instance();
    ARPlane* plane = planes->UserPlane() ? planes->UserPlane() : planes->LargestGroundPlane();
    if (!plane) return;
    const glm::vec3 p = transform()->position();
    transform()->SetPosition({p.x + offset.x, plane->transform()->position().y + offset.y, p.z + offset.z});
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
    if (raycaster->Raycast(Input::GetTouch(0).position, hits, TrackableType::All))
        UpdatedPlacementPoint.Invoke(hits.front());
}

void AssetSpawningController::Start() {
    GameObject* holder = GameObject::Create("Container");
    holder->transform()->SetParent(transform());
    container = holder->transform();
    if (!raycastManager) Debug::Log("AssetSpawningController: no ray cast component is set; spawning is off.");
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
    current = (current - 1 + static_cast<int>(templates.size())) % static_cast<int>(templates.size());
    ShowName();
}

void AssetSpawningController::Spawn() {
    if (!container) return;
    for (Transform* child : std::vector<Transform*>(container->children())) {
        child->SetParent(nullptr);
        Destroy(child->gameObject());
    }
    if (!raycastManager || templates.empty() || !templates[static_cast<size_t>(current)]) return;
    const glm::vec2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
    if (!raycastManager->Raycast(centre, hits, TrackableType::Planes)) return;
    GameObject* spawned = Instantiate(templates[static_cast<size_t>(current)].get(), container.get());
    spawned->transform()->SetPositionAndRotation(hits.front().pose.position, hits.front().pose.rotation);
    spawned->SetActive(true);
}

void AssetSpawningController::Quit() { SceneLoader::LoadScene(0); }

void AssetSpawningController::SetLayerRecursively(GameObject* object, int layer) {
    if (!object) return;
    object->SetLayer(layer);
    for (Transform* child : object->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace Vexo::AR
