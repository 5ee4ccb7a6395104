/*
 * Loads the main scene and moves its camera through a trigger volume, to show that the camera
 * takes part in physics without blocking ray casts. A small behaviour on the volume records who
 * enters and leaves. Frames must run after each move, because the trigger callbacks come from the
 * engine's stepping and not from SetPosition.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneLoader.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PrimitiveColliders.h"
#include "src/main/AppTypes.h"
#include "tests/support/EngineFixture.h"

namespace {
// Keeps names in order of arrival, so comparing with a one-element list also proves that the event
// came exactly once.
struct Doorway : Behaviour {
    std::vector<std::string> entered, left;
    void OnTriggerEnter(Collider* other) override { entered.push_back(other->name()); }
    void OnTriggerExit(Collider* other) override { left.push_back(other->name()); }
};

class AssembledApp : public EngineFixture {
protected:
    AssembledApp() {
        RegisterAppTypes();
        EXPECT_EQ(RegisterAppScenes(KESTRANI_CONTENT_DIR), "");
        EXPECT_TRUE(SceneLoader::LoadSceneNow("Main"));
    }
    ~AssembledApp() override { SceneLoader::ClearRegistry(); }
};
}  // namespace

// The main scene's camera carries a body, so walking it into a trigger volume reaches the
// volume's behaviours; the body stays out of scene ray casts.
TEST_F(AssembledApp, WalkingTheCameraIntoATriggerVolumeEntersIt) {
    GameObject* camera = FindObjectByName("Main Camera");
    ASSERT_NE(camera, nullptr);
    GameObject* volumeObject = GameObject::Create("Doorway");
    volumeObject->transform()->SetPosition({0, 1.4f, 1});
    auto* volume = volumeObject->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    auto* doorway = volumeObject->AddComponent<Doorway>();
    // Lets the new volume settle while the camera is still elsewhere. The empty list shows that
    // the later entry is caused by the move.
    RunFrames(5);
    EXPECT_TRUE(doorway->entered.empty());

    camera->transform()->SetPosition({0, 1.4f, 0.8f});
    RunFrames(3);
    EXPECT_EQ(doorway->entered, std::vector<std::string>{"CameraBody"});
    camera->transform()->SetPosition({0, 1.4f, -2});
    RunFrames(3);
    EXPECT_EQ(doorway->left, std::vector<std::string>{"CameraBody"});

    RaycastHit hit;
    // The camera is now at z -2. The ray starts at z -3 and runs 2 units forward to z -1, straight
    // through the body's place but well short of the volume at z 1.
    EXPECT_FALSE(Physics::Raycast({camera->transform()->position() + glm::vec3(0, 0, -1), {0, 0, 1}}, hit, 2,
                                  Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
}

TEST_F(AssembledApp, SceneDataCanNameThePhysicsAndParticleTypes) {
    // Scene data refers to types by these strings, so a null result means a scene could not create
    // that component.
    for (const char* type : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Rigidbody",
                             "ParticleSystem", "ParticleSystemRenderer", "WindZone"})
        EXPECT_NE(TypeRegistry::Instance().Find(type), nullptr) << type;
}
