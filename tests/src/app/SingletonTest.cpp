#include <gtest/gtest.h>

#include "platform/engine/Json.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TypeRegistry.h"
#include "src/app/Singleton.h"
#include "src/app/UXManager.h"
#include "tests/support/EngineFixture.h"

namespace {
struct Service : Vexo::Util::Singleton<Service> {};
// Own wake-up, no registration: found lazily, keeps duplicates.
struct Lazy : Vexo::Util::Singleton<Lazy> {
    void Awake() override {}
};
}  // namespace

using Singletons = EngineFixture;

TEST_F(Singletons, FirstAccessCreatesObjectNamedAfterClass) {
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name(), "Service");
    EXPECT_EQ(Service::Instance(), s);
    EXPECT_TRUE(Service::IsInstantiated());
    EXPECT_EQ(engine->objects().size(), 1u);
}

TEST_F(Singletons, SecondToWakeDestroysItsObject) {
    GameObject* first = GameObject::Create("First");
    Service* a = first->AddComponent<Service>();
    GameObject* second = GameObject::Create("Second");
    Ref<GameObject> secondRef(second);
    second->AddComponent<Service>();
    EXPECT_TRUE(log.Contains("Destroying Second as First is already the instance."));
    RunFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Service::Instance(), a);
}

TEST_F(Singletons, DestroyedInstanceCountsAsEmpty) {
    Service* a = Service::Instance();
    DestroyImmediate(a->gameObject());
    EXPECT_FALSE(Service::IsInstantiated());
    GameObject* other = GameObject::Create("Placed");
    other->SetActive(false);
    other->AddComponent<Service>();
    // Inactive components are not found, so a new one is made.
    Service* b = Service::Instance();
    EXPECT_EQ(b->gameObject()->name(), "Service");
}

TEST_F(Singletons, ServiceWithOwnWakeUpIsFoundLazilyAndKeepsDuplicates) {
    Lazy* a = GameObject::Create("A")->AddComponent<Lazy>();
    GameObject::Create("B")->AddComponent<Lazy>();
    RunFrames(1);
    EXPECT_FALSE(Lazy::IsInstantiated());
    EXPECT_EQ(Lazy::Instance(), a);
    EXPECT_EQ(FindObjectsOfType<Lazy>().size(), 2u);
    EXPECT_FALSE(log.Contains("Destroying"));
}

namespace {
struct Counted : Vexo::Util::Singleton<Counted> {
    static inline int starts = 0;
    static inline int updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};
}  // namespace

// The duplicate is gone at the end of its first frame and must not run any of it.
TEST_F(Singletons, ADuplicateNeverRunsItsFirstFrame) {
    Counted::starts = Counted::updates = 0;
    GameObject::Create("First")->AddComponent<Counted>();
    GameObject::Create("Second")->AddComponent<Counted>();
    RunFrames(2);
    EXPECT_EQ(Counted::starts, 1);
    EXPECT_EQ(Counted::updates, 2);
}

// A second section flow in the scene neither enters a second Loading section nor speaks
// through the first one's listeners.
TEST_F(Singletons, ADuplicateSectionFlowEntersNoSectionAndHasItsOwnListeners) {
    using Vexo::SectionType;
    auto* first = GameObject::Create("UXManager")->AddComponent<Vexo::UXManager>();
    std::vector<SectionType> seenByFirst;
    first->SectionChanged += [&](SectionType s) { seenByFirst.push_back(s); };
    auto* second = GameObject::Create("UXManager (1)")->AddComponent<Vexo::UXManager>();
    std::vector<SectionType> seenBySecond;
    second->SectionChanged += [&](SectionType s) { seenBySecond.push_back(s); };

    RunFrames(2);
    EXPECT_EQ(seenByFirst, std::vector<SectionType>{SectionType::Loading});
    EXPECT_TRUE(seenBySecond.empty());
    EXPECT_EQ(Vexo::UXManager::Instance(), first);
}

namespace {
struct Configured : Vexo::Util::Singleton<Configured> {
    int level = 0;
    template <class V>
    void Fields(V& v) {
        v("level", level);
    }
};
// Reaches for the service while it wakes, as a section reaches for its managers.
struct Reacher : Behaviour {
    static inline Configured* seen = nullptr;
    static inline int seenLevel = -1;
    void Awake() override {
        seen = Configured::Instance();
        seenLevel = seen->level;
    }
    template <class V>
    void Fields(V&) {}
};
}  // namespace

// A scene wakes its top-level objects in order: the one listed first finds the service placed
// further down (woken early, with its fields) rather than making a second that the placed one
// would then destroy itself in favour of.
TEST_F(Singletons, AnObjectWakingFirstGetsTheServiceLaterInTheScene) {
    TypeRegistry::Instance().RegisterComponent<Configured>("Configured");
    TypeRegistry::Instance().RegisterComponent<Reacher>("Reacher");
    const char* scene = R"({"objects": [
        {"id": 1, "name": "Section", "components": [{"type": "Reacher"}]},
        {"id": 2, "name": "Services", "components": [{"type": "Configured", "fields": {"level": 7}}]},
        {"id": 3, "name": "Child", "parent": 2, "components": [{"type": "Reacher"}]}]})";
    PrefabLoadResult r = LoadObjects(Json::parse(scene));
    ASSERT_TRUE(r.error.empty()) << r.error;
    RunFrames(1);
    EXPECT_EQ(FindObjectsOfType<Configured>().size(), 1u);
    ASSERT_NE(Reacher::seen, nullptr);
    EXPECT_EQ(Reacher::seen->gameObject()->name(), "Services");
    EXPECT_EQ(Reacher::seenLevel, 7);
    EXPECT_EQ(Configured::Instance(), Reacher::seen);
    EXPECT_FALSE(log.Contains("Destroying"));
}

// Only a tree that is about to wake is taken; one kept inactive (a pack's template) is not.
TEST_F(Singletons, ATemplateKeptInactiveIsNotTakenForTheService) {
    TypeRegistry::Instance().RegisterComponent<Configured>("Configured");
    PrefabLoadOptions options;
    options.keepInactive = true;
    PrefabLoadResult r = LoadObjects(
        Json::parse(
            R"({"objects": [{"id": 1, "name": "Template", "components": [{"type": "Configured"}]}]})"),
        options);
    ASSERT_EQ(r.roots.size(), 1u);
    Configured* made = Configured::Instance();
    EXPECT_EQ(made->gameObject()->name(), "Configured");
    EXPECT_FALSE(r.roots.front()->activeInHierarchy());
}
