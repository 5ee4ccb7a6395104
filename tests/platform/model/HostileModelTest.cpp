// Models built to crash or starve the loader are refused with a message naming the model and
// the part at fault; the loading budget is shared by every model of one pack.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/PackWriter.h"
#include "platform/engine/LoadBudget.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/RenderTypes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HostileModels.h"

namespace {

class HostileModelTest : public EngineFixture {
protected:
    // The fixture is built again for each test, but the types need registering only once per
    // process, so the calls sit in the initialiser of a function-local static.
    HostileModelTest() {
        static bool once = [] {
            RegisterRenderTypes();
            RegisterAnimTypes();
            RegisterModelTypes();
            return true;
        }();
        (void)once;
    }
};

// `count` vertices read as zeros, one triangle list.
std::vector<uint8_t> ZeroMesh(size_t count) {
    hostile::Glb g;
    // An accessor without a buffer view reads as zeros in glTF, so a huge count costs only a few
    // bytes of JSON here; the memory is needed when the loader expands it. There are no indices
    // either, so count has to be a multiple of three to make whole triangles.
    const int position = g.Accessor(-1, 5126, "VEC3", count);
    g.json["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", position}}}}}}});
    g.json["nodes"].push_back({{"mesh", 0}});
    return g.Bytes();
}

}  // namespace

TEST_F(HostileModelTest, EveryHostileModelIsRefusedWithItsFaultNamed) {
    for (const hostile::Case& c : hostile::Models()) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ModelAsset::Load(c.bytes, "hostile.glb", error), nullptr);
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix, not just that the name occurs somewhere.
        EXPECT_EQ(error.rfind("model 'hostile.glb': ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(HostileModelTest, ManySiblingsOfOneNameGetNumberedNamesAndADeepChainBelowTheLimitLoads) {
    hostile::Glb wide;
    Json top{{"name", "top"}, {"children", Json::array()}};
    // Enough equal names to make a slow search show: trying numbers from 1 again for each sibling
    // would take about 800 million tries.
    const int siblings = 40'000;
    for (int i = 1; i <= siblings; ++i) top["children"].push_back(i);
    wide.json["nodes"].push_back(top);
    // Node 0 is the parent, so step i makes node i + 1, and the one authored as "n (1)" is node 3.
    for (int i = 0; i < siblings; ++i)
        wide.json["nodes"].push_back({{"name", i == 2 ? "n (1)" : "n"}});
    std::string error;
    auto model = ModelAsset::Load(wide.Bytes(), "wide.glb", error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->nodes[1].name, "n");
    EXPECT_EQ(model->nodes[2].name, "n (1)");
    EXPECT_EQ(model->nodes[3].name, "n (1) (1)");  // its own name was given to the one before
    EXPECT_EQ(model->nodes[4].name, "n (2)");
    // From node 4 on the number is the index less two, as node 1 has no number and node 3 took
    // none from this series: node 4 has 2 and node 40000 has 39998.
    EXPECT_EQ(model->nodes[siblings].name, "n (" + std::to_string(siblings - 2) + ")");

    hostile::Glb deep;
    // Makes kMaxDepth + 1 nodes, each the only child of the one before, so the last lies exactly
    // at the limit.
    for (int i = 0; i <= LoadBudget::kMaxDepth; ++i) {
        Json n{{"name", "n"}};
        if (i < LoadBudget::kMaxDepth) n["children"] = {i + 1};
        deep.json["nodes"].push_back(std::move(n));
    }
    model = ModelAsset::Load(deep.Bytes(), "deep.glb", error);
    ASSERT_TRUE(model) << error;
    // The path has kMaxDepth + 1 names of one letter with a slash between neighbours; three nodes
    // would give "n/n/n", five characters.
    EXPECT_EQ(model->NodePath(LoadBudget::kMaxDepth).size(), 2u * LoadBudget::kMaxDepth + 1);
    // One more node below the last takes the same file past the limit, which pins the limit from
    // both sides.
    deep.json["nodes"][LoadBudget::kMaxDepth]["children"] = {LoadBudget::kMaxDepth + 1};
    deep.json["nodes"].push_back({{"name", "n"}});
    EXPECT_EQ(ModelAsset::Load(deep.Bytes(), "deep.glb", error), nullptr);
    EXPECT_NE(error.find("levels deep"), std::string::npos) << error;
}

TEST_F(HostileModelTest, ThePacksModelsShareOneBudgetWhileEachAloneFits) {
    // Just over half the limit: one mesh fits, while two together are at least three vertices too
    // many.
    const size_t each = LoadBudget::kVertices / 2 + 2;  // a multiple of three
    std::string error;
    ASSERT_TRUE(ModelAsset::Load(ZeroMesh(each), "alone.glb", error)) << error;

    PackWriter writer("twomodels");
    ASSERT_TRUE(writer.Add("a.glb", ZeroMesh(each)));
    ASSERT_TRUE(writer.Add("b.glb", ZeroMesh(each)));
    auto pack = AssetBundle::LoadFromMemory("twomodels", *writer.Write());
    ASSERT_TRUE(pack) << pack.error();
    // The order matters: a.glb spends its half of the budget first, so the refusal must name
    // b.glb.
    EXPECT_TRUE((*pack)->TryLoadAsset<ModelAsset>("a.glb"));
    auto second = (*pack)->TryLoadAsset<ModelAsset>("b.glb");
    EXPECT_FALSE(second);
    EXPECT_NE(second.error().find("model 'b.glb': mesh 0 ('') primitive 0: it needs more vertices"),
              std::string::npos)
        << second.error();
    (*pack)->Unload(false);
}

TEST_F(HostileModelTest, APrefabPlacingOneModelOverAndOverIsRefusedPastTheObjectLimit) {
    hostile::Glb wide;
    for (int i = 0; i < 1000; ++i) wide.json["nodes"].push_back({{"name", "n"}});
    std::string prefab = R"({"objects": [{"id": 1, "name": "Scene"})";
    // Ids 2 to 52 place the model 51 times. With 1000 nodes each that is at least 51,000 objects,
    // although the model's own node count is far below the limit.
    for (int i = 2; i <= 52; ++i)
        prefab += R"(, {"id": )" + std::to_string(i) +
                  R"(, "parent": 1, "model": {"asset": "wide.glb"}})";
    prefab += "]}";
    PackWriter writer("many");
    ASSERT_TRUE(writer.Add("wide.glb", wide.Bytes()));
    ASSERT_TRUE(writer.Add("Scene.prefab.json", prefab));
    auto pack = AssetBundle::LoadFromMemory("many", *writer.Write());
    ASSERT_TRUE(pack) << pack.error();
    const size_t before = engine->objects().size();
    auto scene = (*pack)->TryLoadAsset(std::string("Scene.prefab.json"), typeid(Asset));
    EXPECT_FALSE(scene);
    EXPECT_NE(scene.error().find("its models make more than 50000 objects, the limit"),
              std::string::npos)
        << scene.error();
    // A refused prefab must leave no objects behind in the engine.
    EXPECT_EQ(engine->objects().size(), before);
    (*pack)->Unload(false);
}

// Address-space limits and the sanitizers' shadow memory do not mix; the plain builds check it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRANI_WITH_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(KESTRANI_WITH_ASAN)
TEST_F(HostileModelTest, RunningOutOfMemoryWhileLoadingIsARefusal) {
    // In this style the child process runs the test binary afresh instead of going on from a fork
    // of the current state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<uint8_t> bytes = ZeroMesh(LoadBudget::kVertices / 2 + 2);
    // Within the budget, but far more than the room left below the limit set here.
    auto loadInLittleRoom = [&] {
        std::ifstream statm("/proc/self/statm");
        size_t pages = 0;
        statm >> pages;
        // The first number in statm is the size of the address space in pages, taken as 4096 bytes
        // each. Adding 48 MiB to what is already mapped makes the room independent of how large
        // the test program is.
        const rlim_t room = static_cast<rlim_t>(pages) * 4096 + (rlim_t{48} << 20);
        const rlimit limit{room, room};
        // Lowers the hard limit too, which an ordinary process cannot raise again, so this must
        // run only in the child.
        setrlimit(RLIMIT_AS, &limit);
        std::string error;
        const bool refused = !ModelAsset::Load(bytes, "big.glb", error) &&
                             error == "model 'big.glb': there is not enough memory to load it";
        // The exit code is how the child reports its result. _Exit skips destructors and exit
        // handlers, which would otherwise run under the tight limit.
        std::_Exit(refused ? 0 : 1);
    };
    EXPECT_EXIT(loadInLittleRoom(), ::testing::ExitedWithCode(0), "");
}
#endif
