#pragma once
// Turns a scene's content pack into live objects under the AR root and keeps them there while
// the user places and plays the scene: built hidden, moved to the chosen spot, turned toward
// the camera, shown and anchored, and cleared when the user leaves. Relays the scene flow's
// action and message notices to the experience section.
//
// States: empty ("BundleContainer" without a scene), built and hidden (a few frames after
// InstantiateBundle), shown and anchored (ToggleBundle(true)).
#include <memory>
#include <string>

#include "platform/assets/AssetBundle.h"
#include "platform/engine/Event.h"
#include "platform/render/Camera.h"
#include "src/app/Singleton.h"
#include "src/menu/PlacedSceneOffset.h"

class ARAnchor;
#include "src/storage/ExperienceAction.h"
#include "src/storage/ExperienceBase.h"
#include "src/storage/ExperienceTypes.h"

namespace Vexo::Kestrani {

class SceneManager : public Util::Singleton<SceneManager> {
public:
    Event<std::string, Storage::ExperienceAction, Storage::ExperienceBase> onAction;
    Event<std::string, bool> onMessage;

    // The placement marker; none until AddPuck.
    Ref<GameObject> Puck() const { return puck_; }
    glm::vec3 TargetBundleTransform{0};
    bool IsBundleInstantiated() const { return isBundleInstantiated_; }
    Ref<Camera> MainCamera;
    bool InstanciateTestScene = false;
    Ref<GameObject> testScene;
    Ref<Transform> container;

    Transform* bundleContainer() const { return bundleContainer_.get(); }
    const std::shared_ptr<AssetBundle>& lastBundle() const { return lastBundle_; }
    GameObject* sceneInstance() const { return sceneInstance_.get(); }
    GameObject* forwardSceneObject() const { return forwardSceneObject_.get(); }
    Storage::ExperienceId CurrentExperience() const { return currentExperience_; }
    // The building routine has placed every object of the pack.
    bool isBuilt() const { return built_; }

    void InstantiateBundle(std::shared_ptr<AssetBundle> pack, Storage::ExperienceId experienceId);
    void InstantiateLastActiveBundle();
    void CleanupScene();
    // The marker template's object is copied under the AR root.
    GameObject* AddPuck(GameObject* markerTemplate, glm::vec3 position);
    void RemovePuck();
    GameObject* Instantiate(GameObject* original, glm::vec3 position, glm::quat rotation);
    void ToggleBundle(bool visible);
    void MoveBundle(glm::vec3 position, bool rotate);
    void RotateTowardsCamera();
    void ToggleScene(bool show);
    void ReconnectShaders();

    // The scene flow's distance offset; no scene flow in the built scene gives 0.
    float DistanceOffset() const;

    void Start() override;
    // Keeps a shown scene on its anchor as the AR platform refines the anchor's pose.
    void LateUpdate() override;
    ARAnchor* anchor() const { return anchor_.get(); }

    template <class V>
    void Fields(V& v) {
        v("MainCamera", MainCamera);
        v("InstanciateTestScene", InstanciateTestScene);
        v("testScene", testScene);
        v("container", container);
    }

private:
    Routine BuildScene(std::shared_ptr<AssetBundle> pack);
    Camera* camera() const;
    static GameObject* FindTagged(GameObject* root, const std::string& tag);

    Ref<GameObject> puck_;
    bool isBundleInstantiated_ = false;
    bool built_ = false;
    Ref<Transform> bundleContainer_;
    std::shared_ptr<AssetBundle> lastBundle_;
    Ref<GameObject> sceneInstance_;
    Ref<GameObject> forwardSceneObject_;
    Storage::ExperienceId currentExperience_ = Storage::ExperienceId::None;
    Coroutine building_;
    Ref<ARAnchor> anchor_;
    void RemoveAnchor();
};

}  // namespace Vexo::Kestrani
