/*
 * Exercises the object model: handles that go empty when their object dies, ids that are looked up
 * and never reused, searches through the hierarchy, reparenting and cloning. Cloning relies on the
 * Fields method of each component, through which references and assets are visited. A group of
 * concepts and static asserts checks at compile time which engine members outside code can reach,
 * so a breach there stops the build and not a test.
 */
#include <gtest/gtest.h>

#include <concepts>
#include <thread>
#include <vector>

#include "Probe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {
// Holds a reference to an object, a reference to a transform and a plain value, so one clone shows
// how each kind is copied.
struct Linker : Behaviour {
    Ref<GameObject> other;
    Ref<Transform> child;
    int value = 0;
    template <class V>
    void Fields(V& v) {
        v("other", other);
        v("child", child);
        v("value", value);
    }
};
}  // namespace

using Objects = EngineFixture;

TEST_F(Objects, RefReadsNoneAfterDestruction) {
    GameObject* go = GameObject::Create("X");
    Ref<GameObject> a(go);
    Ref<Transform> t(go->transform());
    // The transform goes with its object, so both handles must read none at once, without a frame
    // being run.
    DestroyImmediate(go);
    EXPECT_FALSE(a);
    EXPECT_FALSE(t);
    EXPECT_EQ(a.get(), nullptr);
}

// Many objects, spread over several pages of the id table, made and destroyed in bulk; their
// memory and their handles' are reused by those made next.
TEST_F(Objects, InstanceIdsAndHandlesThroughBulkDestroys) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 9000; ++i) made.push_back(GameObject::Create("Bulk"));
    // Index 10 is even, so this object is among those destroyed in the loop below.
    Ref<GameObject> gone(made[10]);
    std::vector<int> goneIds;
    for (size_t i = 0; i < made.size(); i += 2) {
        goneIds.push_back(made[i]->GetInstanceID());
        Destroy(made[i]);
    }
    // Destroy only marks the objects; they leave the id table at the end of this frame, so the
    // lookups have to come after it.
    RunFrames(1);
    for (int id : goneIds) ASSERT_EQ(Object::FindByInstanceID(id), nullptr);
    for (size_t i = 1; i < made.size(); i += 2)
        ASSERT_EQ(Object::FindByInstanceID(made[i]->GetInstanceID()), made[i]);
    EXPECT_FALSE(gone);

    // 4500 objects were destroyed above, so 5000 new ones are enough to use up all the freed
    // places and still need more.
    std::vector<GameObject*> next;
    for (int i = 0; i < 5000; ++i) next.push_back(GameObject::Create("Next"));
    EXPECT_FALSE(gone);  // its memory is someone else's now; the handle still reads none
    for (GameObject* go : next) {
        ASSERT_EQ(Object::FindByInstanceID(go->GetInstanceID()), go);
        ASSERT_GT(go->GetInstanceID(), made.back()->GetInstanceID());  // ids are never reused
    }
    // Zero, a negative id and one far past the highest given out must all find nothing.
    for (int id : {0, -1, next.back()->GetInstanceID() + 100000})
        EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
}

TEST_F(Objects, ComponentLookupsAcrossHierarchy) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid");
    GameObject* leaf = GameObject::Create("Leaf");
    mid->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(mid->transform());
    Probe* rootProbe = root->AddComponent<Probe>();
    Probe* leafProbe = leaf->AddComponent<Probe>();
    // The search starts at the object itself: leaf finds its own probe, while mid has none and
    // gets the one on root.
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), leafProbe);
    EXPECT_EQ(mid->GetComponentInParent<Probe>(), rootProbe);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
    mid->SetActive(false);
    // Leaf's own active flag is untouched, but an inactive parent makes it inactive in the
    // hierarchy, so only root's probe is counted.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), rootProbe);  // inactive ones are passed over
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(true), leafProbe);
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 2u);
    // The path starts below root, so it leaves out root's own name, and it passes through mid
    // although mid is inactive.
    EXPECT_EQ(root->transform()->Find("Mid/Leaf"), leaf->transform());
}

TEST_F(Objects, WorldPoseSurvivesReparenting) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform()->SetPosition({1, 2, 3});
    a->transform()->SetLocalScale({2, 2, 2});
    b->transform()->SetPosition({5, 0, 0});
    // By default the world pose is kept and the local one worked out from it: on x, (5 - 1) / 2 =
    // 2 under a parent at 1 with scale 2.
    b->transform()->SetParent(a->transform());
    EXPECT_NEAR(glm::distance(b->transform()->position(), glm::vec3(5, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(b->transform()->localPosition().x, 2.0f, 1e-5);
    // With false the local pose is kept instead, so the local x of 2 becomes the world x once
    // there is no parent.
    b->transform()->SetParent(nullptr, false);
    EXPECT_NEAR(b->transform()->position().x, 2.0f, 1e-5);
}

TEST_F(Objects, InstantiateRemapsReferencesInsideTree) {
    TypeRegistry::Instance().RegisterComponent<Linker>("Linker");
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    GameObject* kid = GameObject::Create("Kid");
    kid->transform()->SetParent(root->transform());
    Linker* l = root->AddComponent<Linker>();
    l->other = outside;
    l->child = kid->transform();
    l->value = 7;

    // Given a component, Instantiate clones its whole object with the children and returns the
    // matching component on the copy.
    Linker* copy = Instantiate(l);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->gameObject()->name(), "Root(Clone)");
    EXPECT_EQ(copy->value, 7);
    EXPECT_EQ(copy->other.get(), outside);  // outside the tree: same object
    ASSERT_TRUE(copy->child);
    EXPECT_NE(copy->child.get(), kid->transform());  // inside: the clone's child
    EXPECT_EQ(copy->child->parent(), copy->transform());
    EXPECT_NE(copy->GetInstanceID(), l->GetInstanceID());
}

namespace {
struct Sound : Asset {};
struct Player : Behaviour {
    std::shared_ptr<Sound> clip;
    template <class V>
    void Fields(V& v) {
        v("clip", clip);
    }
};
}  // namespace

TEST_F(Objects, InstantiateSharesAssets) {
    TypeRegistry::Instance().RegisterComponent<Player>("Player");
    auto* p = GameObject::Create("P")->AddComponent<Player>();
    p->clip = std::make_shared<Sound>();
    p->clip->path = "audio/click.wav";
    Player* copy = Instantiate(p);
    ASSERT_NE(copy, nullptr);
    // Comparing the pointers shows that both players hold the same Sound, not two with equal
    // paths.
    EXPECT_EQ(copy->clip, p->clip);
}

namespace {
// What code outside the engine can do to the engine's bookkeeping.
template <class G>
concept WritesObjectBookkeeping = requires(G& g) {
    // The alternatives are joined by "or", so one assignment that compiles satisfies the concept.
    // Its negation below therefore proves that none of the three is possible from outside.
    g.destroyPending = true;
}
|| requires(G& g) {
    g.worldIndex = 0;
}
|| requires(G& g) {
    g.sceneHandle = 0;
};
// The same state must stay readable through a const object, with exactly these return types.
template <class G>
concept ReadsObjectBookkeeping = requires(const G& g) {
    { g.destroyPending() } -> std::same_as<bool>;
    { g.worldIndex() } -> std::same_as<int>;
    { g.sceneHandle() } -> std::same_as<int>;
};
template <class E>
concept WritesQuitRequest = requires(E& e) {
    e.quitRequested = true;
}
|| requires(E& e) {
    e.exitCode = 1;
};
template <class E>
concept DrivesLifecycle = requires(E& e, GameObject* go, Behaviour* b) {
    // Each call stands in its own clause, so making a single one of them public is enough to break
    // the assertion below.
    e.Activate(go);
}
|| requires(E& e, Behaviour* b) {
    e.EnableBehaviour(b);
}
|| requires(E& e, Behaviour* b) {
    e.StopAllRoutines(b);
};
static_assert(!WritesObjectBookkeeping<GameObject> && ReadsObjectBookkeeping<GameObject>,
              "only the engine writes an object's destroy flag, world index and scene");
static_assert(!WritesQuitRequest<Engine>, "quitting goes through Application::Quit");
static_assert(!DrivesLifecycle<Engine>, "objects and behaviours drive their own lifecycle");
}  // namespace

TEST_F(Objects, QuitRequestReachesTheHostThroughApplication) {
    EXPECT_FALSE(engine->quitRequested());
    // Quit only records the request and the code; the caller keeps running, and the host reads
    // both from the engine.
    Application::Quit(3);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(engine->exitCode(), 3);
}

#ifndef NDEBUG
using ObjectsDeathTest = EngineFixture;

TEST_F(ObjectsDeathTest, CurrentFromAnotherThreadStops) {
    // The threadsafe style starts the test program afresh for the dying child instead of
    // continuing from a plain fork, which suits a test that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { Engine::Current(); }).join(), "off the engine's thread");
}
#endif
