/*
 * Builds the objects of a content pack under a fresh holder object, then places, turns, shows and
 * anchors them. InstantiateBundle clears the old scene and starts a coroutine that fills the
 * holder over several frames and ends by hiding it. MoveBundle is then used to place the scene and
 * ToggleBundle(true) to show it; the anchor is taken from the pose the scene has at that moment,
 * so placing comes first. From then on LateUpdate copies the anchor's pose to the scene each
 * frame. CleanupScene returns everything except the remembered pack to the empty state.
 */
#include "src/menu/SceneManager.h"

#include <cmath>

#include "platform/assets/AssetBundleRequest.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Prefab.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Shader.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererComponent.h"
#include "platform/xr/ARAnchorManager.h"

namespace Vexo::Kestrani {

void SceneManager::Start() {
    CleanupScene();
}

// The assigned camera wins; the engine's main camera is the fallback, and the result can still be
// null.
Camera* SceneManager::camera() const {
    if (Camera* c = MainCamera.get()) return c;
    return Camera::main();
}

// Searches depth first, testing the root before its children, so the first match in hierarchy
// order is returned. A null root gives null.
GameObject* SceneManager::FindTagged(GameObject* root, const std::string& tag) {
    if (!root) return nullptr;
    if (root->CompareTag(tag)) return root;
    Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (GameObject* found = FindTagged(t->GetChild(i)->gameObject(), tag)) return found;
    return nullptr;
}

// The reference is cleared even when no anchor manager is found, so LateUpdate stops following the
// old anchor in either case.
void SceneManager::RemoveAnchor() {
    if (ARAnchor* a = anchor_.get())
        if (ARAnchorManager* anchors = FindObjectOfType<ARAnchorManager>())
            anchors->RemoveAnchor(a);
    anchor_ = nullptr;
}

// Overwrites the scene's world pose each frame while the holder is active. A move made while the
// scene is shown and anchored is therefore undone here; hiding the holder pauses the following but
// keeps the anchor.
void SceneManager::LateUpdate() {
    ARAnchor* a = anchor_.get();
    GameObject* scene = sceneInstance_.get();
    if (!a || !scene || !bundleContainer_ || !bundleContainer_->gameObject()->activeSelf()) return;
    const Pose pose = a->pose();
    scene->transform()->SetPositionAndRotation(pose.position, pose.rotation);
}

// Empties the whole container, which holds not only the built scene but also the puck and the
// copies made by Instantiate. That is why puck_ is just set to null here. lastBundle_ is kept so
// that InstantiateLastActiveBundle can build the same pack again.
void SceneManager::CleanupScene() {
    RemoveAnchor();
    if (Transform* root = container.get()) {
        // Runs from the last child to the first because SetParent(nullptr) shortens the list: with
        // three children it takes 2, 1 and 0, and no index shifts before its turn.
        for (int i = root->childCount(); i-- > 0;) {
            GameObject* child = root->GetChild(i)->gameObject();
            // Taken out at once, so the new holder is the only child from now on.
            child->transform()->SetParent(nullptr, false);
            Destroy(child);
        }
    }
    // A build still in progress must end here, or it would go on adding objects of the old pack to
    // the new holder.
    if (building_) StopCoroutine(building_);
    building_ = {};
    puck_ = nullptr;
    sceneInstance_ = nullptr;
    forwardSceneObject_ = nullptr;
    currentExperience_ = Storage::ExperienceId::None;
    GameObject* holder = GameObject::Create("BundleContainer");
    holder->transform()->SetParent(container.get(), false);
    bundleContainer_ = holder->transform();
    isBundleInstantiated_ = false;
    built_ = false;
}

// Replaces the current scene. IsBundleInstantiated() is true as soon as this returns, while the
// build may still be running; isBuilt() tells when it has finished. A null pack without a test
// scene leaves the holder empty.
void SceneManager::InstantiateBundle(std::shared_ptr<AssetBundle> pack,
                                     Storage::ExperienceId experienceId) {
    // Rebuilding the same pack must not unload it, since BuildScene is about to load its assets;
    // only a different pack causes the previous one to be unloaded.
    if (lastBundle_ && lastBundle_ != pack && lastBundle_->isLoaded()) lastBundle_->Unload(true);
    lastBundle_ = pack;
    CleanupScene();
    if (InstanciateTestScene && testScene) {
        GameObject* scene = ::Instantiate(testScene.get(), bundleContainer_.get());
        scene->transform()->SetLocalPosition(glm::vec3(0));
        scene->SetActive(true);
        sceneInstance_ = scene;
        forwardSceneObject_ = FindTagged(scene, "SceneForward");
        bundleContainer_->gameObject()->SetActive(false);
        built_ = true;
    } else if (pack) {
        building_ = StartCoroutine(BuildScene(pack));
    }
    // Set after CleanupScene, which resets the experience to None.
    currentExperience_ = experienceId;
    isBundleInstantiated_ = true;
}

// Instantiates one object per frame to spread the cost. Assets that are not game objects are
// skipped. With several objects, sceneInstance_ ends up as the last one, while forwardSceneObject_
// is the last tagged object found in any of them.
Routine SceneManager::BuildScene(std::shared_ptr<AssetBundle> pack) {
    std::shared_ptr<AssetBundleRequest> request = pack->LoadAllAssetsAsync();
    while (!request->isDone()) co_await EndOfFrame();
    for (const std::shared_ptr<Asset>& asset : request->allAssets()) {
        auto prefab = std::dynamic_pointer_cast<GameObjectAsset>(asset);
        // The holder is checked on each pass because other code can run while the coroutine waits.
        if (!prefab || !bundleContainer_) continue;
        GameObject* instance = prefab->Instantiate(bundleContainer_.get());
        if (!instance) continue;
        instance->transform()->SetLocalPosition(glm::vec3(0));
        instance->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
        sceneInstance_ = instance;
        if (GameObject* forward = FindTagged(instance, "SceneForward"))
            forwardSceneObject_ = forward;
        co_await EndOfFrame();
    }
    // Hiding comes last, so a ToggleBundle(true) made before isBuilt() is true would be reversed
    // here.
    if (bundleContainer_) bundleContainer_->gameObject()->SetActive(false);
    built_ = true;
    Debug::Log("[SceneManager] Built " + pack->name() + " hidden under the AR root.");
}

// Both arguments are passed by value, so the experience id survives the reset that CleanupScene
// does inside InstantiateBundle.
void SceneManager::InstantiateLastActiveBundle() {
    InstantiateBundle(lastBundle_, currentExperience_);
}

// Replaces the previous marker, so there is at most one. It is a child of the container and not of
// the holder, which lets it show while the scene is hidden. The position is in world space.
GameObject* SceneManager::AddPuck(GameObject* markerTemplate, glm::vec3 position) {
    RemovePuck();
    if (!markerTemplate) return nullptr;
    GameObject* marker = ::Instantiate(markerTemplate, container.get());
    marker->transform()->SetPosition(position);
    marker->transform()->SetRotation(glm::quat(1, 0, 0, 0));
    marker->SetActive(true);
    puck_ = marker;
    return marker;
}

void SceneManager::RemovePuck() {
    if (GameObject* marker = puck_.get()) Destroy(marker);
    puck_ = nullptr;
}

GameObject* SceneManager::Instantiate(GameObject* original, glm::vec3 position,
                                      glm::quat rotation) {
    if (!original) return nullptr;
    // The leading colons pick the engine's function, which this method's own name would otherwise
    // hide.
    GameObject* copy = ::Instantiate(original, container.get());
    copy->transform()->SetPositionAndRotation(position, rotation);
    return copy;
}

void SceneManager::ToggleBundle(bool visible) {
    if (!bundleContainer_) return;
    bundleContainer_->gameObject()->SetActive(visible);
    if (!visible || !sceneInstance_) return;
    // The old anchor goes first, so that showing the scene again after a move does not leave two.
    RemoveAnchor();
    ARAnchorManager* anchors = FindObjectOfType<ARAnchorManager>();
    if (!anchors) {
        Debug::LogWarning("[SceneManager] No AR anchor manager; the scene is not anchored.");
        return;
    }
    Transform* root = sceneInstance_->transform();
    anchor_ = anchors->AddAnchor(Pose{root->position(), root->rotation()});
}

float SceneManager::DistanceOffset() const {
    GameObject* scene = sceneInstance_.get();
    const auto* flow = scene ? scene->GetComponentInChildren<PlacedSceneOffset>(true) : nullptr;
    return flow ? flow->PlacedDistanceOffset() : 0;
}

// Moves the holder to the world position, then shifts the scene inside it along the camera's
// forward by the flow's offset. Turning comes last because the direction to the camera depends on
// where the scene ended up.
void SceneManager::MoveBundle(glm::vec3 position, bool rotate) {
    if (!bundleContainer_) return;
    bundleContainer_->SetPosition(position);
    if (GameObject* scene = sceneInstance_.get()) {
        if (Camera* cam = camera())
            scene->transform()->SetLocalPosition(DistanceOffset() * cam->transform()->forward());
    }
    if (rotate) RotateTowardsCamera();
}

void SceneManager::RotateTowardsCamera() {
    GameObject* scene = sceneInstance_.get();
    Camera* cam = camera();
    if (!scene || !cam) return;
    Transform* root = scene->transform();
    Transform* marker = forwardSceneObject_ ? forwardSceneObject_->transform() : root;
    glm::vec3 target = cam->transform()->position();
    // Raising or lowering the target to the scene's own height keeps LookAt from tilting the scene
    // when the camera is above or below it.
    target.y = root->position().y;
    root->LookAt(target);
    // The turn that brings the marker's side of the scene toward the camera, about world up.
    const glm::vec3 fromMarker = root->position() - marker->position();
    const glm::vec3 forward = root->forward();
    float angle = 0;
    const glm::vec2 a(fromMarker.x, fromMarker.z), b(forward.x, forward.z);
    // Without a tagged marker the root stands in for it, fromMarker is zero and the angle stays 0.
    // The yaw is then just the facing toward the camera: a forward of (1, 0, 0) gives atan2(1, 0),
    // or 90 degrees.
    if (glm::length(a) > 1e-6f && glm::length(b) > 1e-6f) {
        // Signed about +y: positive when turning from a to b takes +z toward +x, as yaw does.
        angle = glm::degrees(std::atan2(a.y * b.x - a.x * b.y, glm::dot(a, b)));
    }
    // The yaw read from the facing itself: Euler angles of a turn can come back as (180, 180 - y,
    // 180).
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z)) - angle;
    root->SetEulerAngles({0, yaw, 0});
    TargetBundleTransform = root->position();
}

void SceneManager::ToggleScene(bool show) {
    if (GameObject* scene = sceneInstance_.get()) scene->SetActive(show);
}

// Swaps each material's shader for the registered one of the same name; a material whose shader
// has no match keeps its own. The shared materials are changed, so all renderers using them are
// affected.
void SceneManager::ReconnectShaders() {
    if (!bundleContainer_) return;
    for (RendererComponent* renderer :
         bundleContainer_->gameObject()->GetComponentsInChildren<RendererComponent>(true))
        for (const std::shared_ptr<Material>& material : renderer->sharedMaterials())
            if (material && material->shader())
                if (std::shared_ptr<Shader> same = Shader::Find(material->shader()->name()))
                    material->SetShader(same);
}

}  // namespace Vexo::Kestrani
