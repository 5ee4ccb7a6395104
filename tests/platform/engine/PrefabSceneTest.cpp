/*
 * Builds objects from JSON documents, directly through LoadObjects or by way of scenes registered
 * with SceneLoader. A document names its component types, so these must be registered before it is
 * loaded. The tests follow a load from start to end: references are filled in before any Awake
 * runs, a refused document leaves no objects behind, and a scene change waits for the end of the
 * frame. Further tests cover limits on depth and count, destruction of a very deep tree, and
 * waking objects on demand.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Probe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LoadBudget.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {
// Notes during its own Awake whether target was already set, which a check made after the load
// could not tell.
struct Pointer : Behaviour {
    Ref<Probe> target;
    bool targetKnownAtAwake = false;
    void Awake() override { targetKnownAtAwake = static_cast<bool>(target); }
    template <class V>
    void Fields(V& v) {
        v("target", target);
    }
};

class PrefabScene : public EngineFixture {
protected:
    // The scene registry outlives a single test, so it is cleared both here and in the destructor.
    // Build indexes then start from 0 in each test.
    PrefabScene() {
        TypeRegistry::Instance().RegisterComponent<Probe>("Probe");
        TypeRegistry::Instance().RegisterComponent<Pointer>("Pointer");
        SceneLoader::ClearRegistry();
    }
    ~PrefabScene() override { SceneLoader::ClearRegistry(); }
};

// Object 1 refers forward to object 2, so its target can be filled in only once both exist. Object
// 2 in turn names object 1 as its parent, which leaves a single root.
const char* kDoc = R"({"objects":[
  {"id":1,"name":"Root","components":[{"type":"Pointer","fields":{"target":{"object":2,"type":"Probe"}}}]},
  {"id":2,"name":"Child","parent":1,"position":[1,0,0],"components":[{"type":"Probe"}]}]})";
}  // namespace

TEST_F(PrefabScene, TreeIsWiredBeforeAnythingWakes) {
    PrefabLoadResult r = LoadObjects(Json::parse(kDoc));
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.roots.size(), 1u);
    auto* p = r.roots[0]->GetComponent<Pointer>();
    EXPECT_TRUE(p->targetKnownAtAwake);
    EXPECT_EQ(p->target->name(), "Child");
    EXPECT_FLOAT_EQ(p->target->transform()->position().x, 1.0f);
}

// A document that must be refused, with a piece of text its error has to contain.
struct BadDoc {
    const char* doc;
    const char* expected;
};

class PrefabErrors : public PrefabScene, public ::testing::WithParamInterface<BadDoc> {};

TEST_P(PrefabErrors, FailWholeLoadWithClearMessage) {
    size_t before = engine->objects().size();
    PrefabLoadOptions o;
    // The label has to appear in the error, so that a reader can tell which source failed.
    o.label = "pack 'p'";
    PrefabLoadResult r = LoadObjects(Json::parse(GetParam().doc), o);
    EXPECT_NE(r.error.find(GetParam().expected), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("pack 'p'"), std::string::npos);
    EXPECT_EQ(engine->objects().size(), before);  // nothing left behind
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrefabErrors,
    ::testing::Values(
        BadDoc{R"({"objects":[{"id":1,"components":[{"type":"Nope"}]}]})",
               "unknown component type 'Nope'"},
        BadDoc{R"({"objects":[{"id":1},{"id":1}]})", "used twice"},
        BadDoc{R"({"objects":[{"id":1,"parent":9}]})", "no parent with id 9"},
        BadDoc{
            R"({"objects":[{"id":1,"components":[{"type":"Pointer","fields":{"target":{"object":5}}}]}]})",
            "field 'target'"},
        BadDoc{R"({"things":[]})", "expected"},
        // Values of a type the document does not allow, after some objects were made.
        BadDoc{R"({"objects":[{"id":1},{"id":2,"name":5}]})", "type must be string"},
        BadDoc{R"({"objects":[{"id":1},{"id":2,"parent":"one"}]})", "type must be number"},
        BadDoc{R"({"objects":[{"id":1,"components":[{"type":"Pointer","enabled":"yes"}]}]})",
               "type must be boolean"}),
    [](const auto& info) { return "doc" + std::to_string(info.index); });

TEST_F(PrefabScene, SingleModeLoadReplacesObjectsAtEndOfFrame) {
    std::string path = (dataDir() / "scene.json").string();
    std::ofstream(path) << kDoc;
    // The order of registration gives the build index: FromFile becomes 0 and Code becomes 1, the
    // number passed to LoadScene below.
    SceneLoader::RegisterFile("FromFile", path);
    SceneLoader::Register("Code", [] { GameObject::Create("Made")->AddComponent<Probe>(); });
    // LoadSceneNow has its objects in place when it returns, whereas LoadScene further down only
    // queues the change.
    ASSERT_TRUE(SceneLoader::LoadSceneNow("FromFile"));
    EXPECT_NE(FindObjectByName("Child"), nullptr);
    EXPECT_EQ(SceneLoader::GetActiveScene().buildIndex, 0);

    ProbeLog().clear();
    SceneLoader::LoadScene(1);
    EXPECT_NE(FindObjectByName("Child"), nullptr);  // not yet
    RunFrames(1);
    EXPECT_EQ(FindObjectByName("Child"), nullptr);
    EXPECT_NE(FindObjectByName("Made"), nullptr);
    EXPECT_EQ(SceneLoader::GetActiveScene().name, "Code");
    // Objects of the old scene must be destroyed before those of the new one wake, so the two
    // scenes never run side by side.
    auto& lines = ProbeLog();
    auto destroyAt = std::find(lines.begin(), lines.end(), "destroy:Child");
    auto awakeAt = std::find(lines.begin(), lines.end(), "awake:Made");
    EXPECT_LT(destroyAt, awakeAt);
}

TEST_F(PrefabScene, UnknownSceneIsLogged) {
    SceneLoader::LoadScene("Missing");
    EXPECT_TRUE(log.Contains("Scene 'Missing' couldn't be loaded because it has not been added"));
}

// Documents built to exhaust the stack or the main thread: refused whole, and quickly.
TEST_F(PrefabScene, DeepAndWideDocumentsAreRefusedAndALimitDeepChainLoads) {
    // Each object's parent is the one before it: a length of 3 gives the parents 0, 1 and 2. No
    // object has id 0, and a parent of 0 makes the first object a root.
    auto chain = [](int length) {
        Json objects = Json::array();
        for (int i = 1; i <= length; ++i) objects.push_back({{"id", i}, {"parent", i - 1}});
        return Json{{"objects", std::move(objects)}};
    };
    // These objects have no parents, so the depth stays at one and only the count can be at fault.
    // The chain of 50000 is the opposite case: it just meets the count limit and fails on depth.
    Json flat{{"objects", Json::array()}};
    for (uint64_t i = 1; i <= LoadBudget::kMaxObjects + 1; ++i)
        flat["objects"].push_back({{"id", i}});
    const struct {
        const char* name;
        Json doc;
        std::string expected;
    } cases[] = {
        {"a chain of 50000", chain(50'000), "levels deep, the limit"},
        {"one object past the depth limit", chain(LoadBudget::kMaxDepth + 1), "levels deep"},
        {"one object past the count limit", flat, "more than the limit of 50000"},
        {"a loop of two", Json::parse(R"({"objects":[{"id":1,"parent":2},{"id":2,"parent":1}]})"),
         "parent links form a loop"},
    };
    const size_t before = engine->objects().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrefabLoadResult r = LoadObjects(c.doc);
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
        EXPECT_EQ(engine->objects().size(), before);
    }
    // Exactly at the depth limit the chain must load, as one root, which shows that the limit is
    // inclusive.
    PrefabLoadResult r = LoadObjects(chain(LoadBudget::kMaxDepth));
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.roots.size(), 1u);
    DestroyImmediate(r.roots[0]);
}

TEST_F(PrefabScene, ATreeFarDeeperThanAnyPrefabIsDestroyedWithoutRunningOutOfStack) {
    // Built from the bottom up, so that each parent link is checked in one step, and inactive,
    // so that nothing wakes or sleeps along it (activation walks stay within the caps above).
    GameObject* top = GameObject::Create("leaf");
    top->SetActive(false);
    for (int i = 0; i < 300'000; ++i) {
        GameObject* above = GameObject::Create("n");
        above->SetActive(false);
        top->transform()->SetParent(above->transform(), false);
        top = above;
    }
    top->AddComponent<Probe>();
    // The count includes the whole chain, the first leaf and the 300000 objects put above it,
    // hence 300001 fewer afterwards.
    const size_t before = engine->objects().size();
    DestroyImmediate(top);
    EXPECT_EQ(engine->objects().size(), before - 300'001);
}

namespace {
// Wakes the top-level object its target sits on from its own Awake, as a service reached for
// early is woken.
struct Waker : Behaviour {
    Ref<Probe> target;
    bool targetWasPending = false;
    void Awake() override {
        // Read before WakeNow, because waking the object ends its pending state.
        targetWasPending = target->gameObject()->wakePending();
        target->gameObject()->WakeNow();
    }
    template <class V>
    void Fields(V& v) {
        v("target", target);
    }
};
}  // namespace

TEST_F(PrefabScene, WakeNowWakesAPendingOrKeptAsleepObjectOnce) {
    TypeRegistry::Instance().RegisterComponent<Waker>("Waker");
    ProbeLog().clear();
    // The first object wakes first and reaches the second before its turn. The log shows only the
    // second, since a Waker writes nothing to it.
    PrefabLoadResult r = LoadObjects(Json::parse(R"({"objects":[
      {"id":1,"name":"First","components":[{"type":"Waker","fields":{"target":{"object":2,"type":"Probe"}}}]},
      {"id":2,"name":"Second","components":[{"type":"Probe"}]}]})"));
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_TRUE(r.roots[0]->GetComponent<Waker>()->targetWasPending);
    EXPECT_FALSE(r.roots[1]->wakePending());
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"awake:Second", "enable:Second"}))
        << "woken early by the first, not again at its own turn";

    // A copy its loader keeps asleep wakes only when told, once.
    ProbeLog().clear();
    // With this option the load finishes and wires the tree but leaves the root inactive, so no
    // Awake runs until WakeNow is called.
    PrefabLoadOptions asleep;
    asleep.keepInactive = true;
    PrefabLoadResult kept = LoadObjects(Json::parse(kDoc), asleep);
    ASSERT_EQ(kept.error, "");
    GameObject* root = kept.roots.at(0);
    EXPECT_FALSE(root->activeInHierarchy());
    // The root is fully built although asleep; being inactive must not be mistaken for a load
    // still under way.
    EXPECT_FALSE(root->building());
    EXPECT_TRUE(ProbeLog().empty());
    // Called twice on purpose: the second call must add nothing to the log. Waking the root also
    // wakes Child, whose probe writes the only lines, as Pointer logs nothing.
    root->WakeNow();
    root->WakeNow();
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"awake:Child", "enable:Child"}));
}
