// The scene manager turns a pack into a hidden scene under the AR root, places and turns it,
// and clears it away.
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/GameObjectAsset.h"
#include "platform/render/Camera.h"
#include "platform/xr/ARAnchorManager.h"
#include "tests/src/menu/MenuFixture.h"

using namespace menutest;

namespace {

// Sets up only what the scene manager needs, an AR root, a tagged main camera and the manager
// itself, and feeds it small packs built in memory. No menu or server takes part.
class SceneBuilding : public EngineFixture {
protected:
    SceneBuilding() {
        // Comes before any pack is built, because packs name their components as text, such as
        // SceneFlowManager below.
        RegisterAppTypes();
        root = GameObject::Create("ARRoot")->transform();
        cameraObject = GameObject::Create("Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<Camera>();
        // The container and the camera are assigned in the callback, so they are in place before
        // the manager wakes.
        manager = Make<SceneManager>([&](SceneManager* m) {
            m->container = root;
            m->MainCamera = cameraObject->GetComponent<Camera>();
        });
        RunFrames(1);
    }
    // Loaded packs are held globally and the tests reuse names such as scene1, so none may stay
    // loaded for the next test.
    ~SceneBuilding() override { AssetBundle::UnloadAllAssetBundles(false); }
    // A pack of one prefab: a root with a child, and (optionally) a forward marker in front.
    // `childComponents`: the child's component list, as the pack writes it.
    std::shared_ptr<AssetBundle> Pack(const std::string& name, bool forwardMarker = true,
                                      const std::string& childComponents = "[]") {
        // For the name scene1 this gives object 1 "scene1Root", object 2 "Child" under it and, if
        // asked for, object 3 "Front" one unit along x. childComponents goes into the text as it
        // is, so it must be a valid JSON list.
        std::string objects = R"({"id": 1, "name": ")" + name +
                              R"(Root"}, {"id": 2, "name": "Child", "parent": 1, "components": )" +
                              childComponents + "}";
        if (forwardMarker)
            objects +=
                R"(, {"id": 3, "name": "Front", "parent": 1, "tag": "SceneForward", "position": [1, 0, 0]})";
        PackWriter writer(name);
        EXPECT_TRUE(writer.Add("Scene.prefab.json", "{\"objects\": [" + objects + "]}"));
        auto pack = AssetBundle::LoadFromMemory(name, *writer.Write());
        EXPECT_TRUE(pack) << pack.error();
        return *pack;
    }
    // Building is spread over frames, so every test waits here before it looks at the scene
    // instance.
    bool Built() {
        return RunUntil([&] { return manager->isBuilt(); }, 60);
    }

    Transform* root = nullptr;
    GameObject* cameraObject = nullptr;
    SceneManager* manager = nullptr;
};

}  // namespace

// Takes one manager through a first pack, the same pack again, a different pack and a cleanup. The
// AR root must keep exactly one child throughout, the container, however many scenes have come and
// gone.
TEST_F(SceneBuilding, BuildsHiddenUnderTheArRootAndKeepsThePackForAnotherVisit) {
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->GetChild(0)->gameObject()->name(), "BundleContainer");
    auto first = Pack("scene1");
    manager->InstantiateBundle(first, Vexo::Storage::ExperienceId::Experience1);
    // Announced at once, while the objects are still being made.
    EXPECT_TRUE(manager->IsBundleInstantiated());
    EXPECT_EQ(manager->sceneInstance(), nullptr);
    ASSERT_TRUE(Built());
    ASSERT_NE(manager->sceneInstance(), nullptr);
    EXPECT_EQ(manager->sceneInstance()->transform()->parent(), manager->bundleContainer());
    // The finished scene stays hidden through its container until ToggleBundle shows it.
    EXPECT_FALSE(manager->bundleContainer()->gameObject()->activeSelf());
    EXPECT_EQ(manager->forwardSceneObject()->name(), "Front");

    // The same pack again: rebuilt, still loaded.
    manager->InstantiateBundle(first, Vexo::Storage::ExperienceId::Experience1);
    ASSERT_TRUE(Built());
    EXPECT_TRUE(first->isLoaded());
    // The handle turns false when its object is destroyed, which is how the check after the next
    // pack sees that the old scene has gone.
    Ref<GameObject> oldScene = manager->sceneInstance();

    // Another pack: the first goes, with everything made from it.
    manager->InstantiateBundle(Pack("scene2"), Vexo::Storage::ExperienceId::Experience2);
    ASSERT_TRUE(Built());
    EXPECT_FALSE(first->isLoaded());
    EXPECT_FALSE(oldScene);
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(manager->CurrentExperience(), Vexo::Storage::ExperienceId::Experience2);

    // Cleaning up removes the scene and resets the experience to None, but the empty container
    // stays for the next pack.
    manager->CleanupScene();
    RunFrames(1);
    EXPECT_FALSE(manager->IsBundleInstantiated());
    EXPECT_EQ(manager->sceneInstance(), nullptr);
    EXPECT_EQ(manager->CurrentExperience(), Vexo::Storage::ExperienceId::None);
    EXPECT_EQ(root->childCount(), 1);
}

// Checks two separate rules of MoveBundle: the offset follows the camera's forward with its
// downward part, while the turn towards the camera ignores height.
TEST_F(SceneBuilding, MovingOffsetsAlongTheWholeCameraForwardAndTurningFacesTheCamera) {
    // The offset comes from the scene's own flow manager.
    manager->InstantiateBundle(
        Pack("scene1", false,
             R"([{"type": "SceneFlowManager", "fields": {"DistanceOffset": 0.5}}])"),
        Vexo::Storage::ExperienceId::Experience1);
    ASSERT_TRUE(Built());
    // A camera 2 m back and tilted 30 degrees down.
    cameraObject->transform()->SetPosition({0, 1.5f, -2});
    cameraObject->transform()->SetEulerAngles({30, 0, 0});
    manager->MoveBundle({1, 0, 3}, true);
    // Tilted 30 degrees down, forward is about (0, -0.5, 0.87). Half of it gives a local position
    // near (0, -0.25, 0.43); a flattened forward would give (0, 0, 0.5) and fail the check.
    const glm::vec3 forward = cameraObject->transform()->forward();
    EXPECT_LT(forward.y, -0.4f);
    Transform* scene = manager->sceneInstance()->transform();
    EXPECT_NEAR(glm::distance(scene->localPosition(), 0.5f * forward), 0, 1e-4f);

    // Without a forward marker the root itself faces the camera, about the vertical only.
    const glm::vec3 toCamera = cameraObject->transform()->position() - scene->position();
    // Height is dropped before normalising, so only the heading is compared. A dot product above
    // 0.999 allows an error of roughly 2.5 degrees.
    const glm::vec3 flat = glm::normalize(glm::vec3(toCamera.x, 0, toCamera.z));
    EXPECT_GT(glm::dot(scene->forward(), flat), 0.999f);
    EXPECT_NEAR(scene->forward().y, 0, 1e-4f);
    // The stored target is the final world position, with the offset already in it.
    EXPECT_NEAR(glm::distance(manager->TargetBundleTransform, scene->position()), 0, 1e-5f);

    // The two switches act on different objects: ToggleBundle on the container, ToggleScene on the
    // scene inside it.
    manager->ToggleBundle(true);
    EXPECT_TRUE(manager->bundleContainer()->gameObject()->activeSelf());
    manager->ToggleScene(false);
    EXPECT_FALSE(manager->sceneInstance()->activeSelf());
}

// A pack with no prefab still counts as built, just without a scene instance, so waiting for it
// ends normally. Moving and showing must then do nothing harmful, and the target stays at zero.
TEST_F(SceneBuilding, APackWithoutObjectsBuildsNothingAndMovingIsHarmless) {
    PackWriter writer("empty");
    EXPECT_TRUE(writer.Add("notes.txt", "nothing here"));
    auto pack = AssetBundle::LoadFromMemory("empty", *writer.Write());
    manager->InstantiateBundle(*pack, Vexo::Storage::ExperienceId::Experience3);
    ASSERT_TRUE(Built());
    EXPECT_EQ(manager->sceneInstance(), nullptr);
    manager->MoveBundle({1, 0, 1}, true);
    manager->ToggleBundle(true);
    EXPECT_EQ(manager->TargetBundleTransform, glm::vec3(0));
}

// Follows the anchor from the moment the scene is shown to its removal. The other tests have no
// anchor manager, so showing a scene must work without one too.
TEST_F(SceneBuilding, AShownSceneHangsOnAnAnchorUntilItIsCleared) {
    auto* anchors = GameObject::Create("AR Session Origin")->AddComponent<ARAnchorManager>();
    manager->InstantiateBundle(Pack("scene1"), Vexo::Storage::ExperienceId::Experience1);
    ASSERT_TRUE(Built());
    manager->MoveBundle({0.5f, 0, 2}, true);
    // Taken before the scene is shown, so the anchor is compared with the place the move chose.
    const glm::vec3 placed = manager->sceneInstance()->transform()->position();
    manager->ToggleBundle(true);
    ASSERT_NE(manager->anchor(), nullptr);
    EXPECT_EQ(anchors->trackables().size(), 1u);
    EXPECT_NEAR(glm::distance(manager->anchor()->pose().position, placed), 0, 1e-5f);

    // The platform refines the anchor: the scene follows.
    manager->anchor()->transform()->SetPosition(placed + glm::vec3(0, 0.02f, 0));
    RunFrames(1);
    EXPECT_NEAR(glm::distance(manager->sceneInstance()->transform()->position(),
                              placed + glm::vec3(0, 0.02f, 0)),
                0, 1e-5f);

    // The anchor has to go with the scene; otherwise one more would stay tracked after every
    // visit.
    manager->CleanupScene();
    RunFrames(1);
    EXPECT_EQ(manager->anchor(), nullptr);
    EXPECT_TRUE(anchors->trackables().empty());
}
