// The packs the build makes from content/packs, served on loopback: listed, fetched into the
// cache, and found there once the server is gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/anim/Animator.h"
#include "platform/assets/Caching.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/assets/PackContents.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/LoadBudget.h"
#include "platform/render/RenderTypes.h"
#include "src/app/AppConfigManager.h"
#include "src/bundles/BundleManager.h"
#include "src/main/AppTypes.h"
#include "tests/support/EngineFixture.h"
#include "tools/testserver/TestServer.h"

using namespace Vexo::AssetBundles;
using Location = BundleManager::BundleLocation;

namespace {
// Fixture that puts a BundleManager in front of a real server on the build's own output, so what
// is tested is the shipped packs and their manifest. Loaded packs and the cache are process-wide,
// which is why both are cleared around a test.
class BuiltPacks : public EngineFixture {
protected:
    void SetUp() override {
        RegisterAppTypes();  // the scene packs hold models, lights, colliders and scene looks
        detail::CachingTestHooks::Reset();
        ASSERT_TRUE(server.Start()) << server.error();
        // The object stays inactive until the settings are filled in, so the component goes active
        // with the server's address already in place. The server has to be started before that
        // address is read.
        GameObject* c = GameObject::Create("AppConfigManager");
        c->SetActive(false);
        auto* config = c->AddComponent<Vexo::Data::AppConfigManager>();
        config->devConfig.cacheSubfolder = "Bundles";
        config->devConfig.serverBaseUrl = server.baseUrl();
        // Frames advance the clock by hand while the bytes cross real sockets, so a short limit
        // could end a healthy download.
        config->devConfig.downloadRequestTimeout = 1000;
        c->SetActive(true);
        manager = GameObject::Create("BundleManager")->AddComponent<BundleManager>();
    }
    void TearDown() override {
        server.Stop();
        AssetBundle::UnloadAllAssetBundles(false);
        detail::CachingTestHooks::Reset();
    }
    // What one download reported. A location without a bundle is a normal state while the request
    // is still running, so waiting goes by done.
    struct Got {
        bool done = false;
        std::optional<Location> location;
        std::shared_ptr<AssetBundle> bundle;
        std::optional<std::string> error;
    };
    std::shared_ptr<Got> Fetch(const BundleInfo& info) {
        // The callbacks share ownership of the record, so one that arrives after the wait has
        // given up still writes to live memory.
        auto got = std::make_shared<Got>();
        manager->DownloadAssetBundle(
            info, [](float) {}, [got](Location l) { got->location = l; },
            [got](std::shared_ptr<AssetBundle> b, std::optional<std::string> e) {
                got->done = true;
                got->bundle = std::move(b);
                got->error = std::move(e);
            });
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. After a
        // failed wait the caller gets a record without a bundle.
        EXPECT_TRUE(RunNet([&] { return got->done; }));
        return got;
    }

    TestServer server{{std::filesystem::path(KESTRANI_BUILD_CONTENT_DIR) / "server"}};
    BundleManager* manager = nullptr;
};
}  // namespace

TEST_F(BuiltPacks, ListFetchAndFindInCacheWithServerGone) {
    std::optional<std::vector<BundleInfo>> listed;
    bool done = false;
    manager->ListBundles(
        manager->ManifestUrl(), [](float) {},
        [&](std::optional<std::vector<BundleInfo>> b, std::optional<std::string>) {
            listed = std::move(b);
            done = true;
        });
    ASSERT_TRUE(RunNet([&] { return done; }));
    ASSERT_TRUE(listed);
    std::vector<std::string> names;
    for (auto& b : *listed) names.push_back(b.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"menu", "scene1", "scene2", "scene3", "scene4", "scene5"}));

    // Position 1 is scene1 in the order just compared.
    BundleInfo scene1 = (*listed)[1];
    auto first = Fetch(scene1);
    ASSERT_TRUE(first->bundle) << first->error.value_or("");
    EXPECT_EQ(first->location, Location::Web);
    EXPECT_TRUE(manager->IsBundleInCache(scene1));
    auto prefab = first->bundle->LoadAsset<GameObjectAsset>("Scene");
    ASSERT_TRUE(prefab);
    GameObject* scene = prefab->Instantiate();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->GetComponentInChildren<Animator>(), nullptr);
    EXPECT_EQ(first->bundle->LoadAsset<TextAsset>("title")->text, "Signal in the Snow\n");

    server.Stop();
    // A pack still loaded would be handed back from memory, and the second fetch would prove
    // nothing about the stored file.
    first->bundle->Unload(false);
    // The manifest cannot be fetched either now, so the version has to come from what the cache
    // holds.
    auto second = Fetch(scene1);
    ASSERT_TRUE(second->bundle) << second->error.value_or("");
    EXPECT_EQ(second->location, Location::Cache);
}

// Each shipped pack, loaded whole, takes at most half of every part of the loading budget; a
// scene pack does so even grown to the largest size a scene pack may have, its mix kept.
TEST_F(BuiltPacks, EveryShippedPackNeedsAtMostHalfTheLoadingBudget) {
    const std::filesystem::path built =
        std::filesystem::path(KESTRANI_BUILD_CONTENT_DIR) / "server";
    for (const std::string name : {"menu", "scene1", "scene2", "scene3", "scene4", "scene5"}) {
        SCOPED_TRACE(name);
        auto pack = AssetBundle::LoadFromFile(built / name, name);
        ASSERT_TRUE(pack) << pack.error();
        // An empty string means no fault was found. This runs before the budget is read, so the
        // counts are those of a pack whose entries have been loaded.
        EXPECT_EQ(BundleManager::CheckBundle(**pack), "");
        const LoadBudget& used = (*pack)->contents()->budget();
        const double bytes = static_cast<double>(std::filesystem::file_size(built / name));
        // The factor that brings a scene pack up to the largest allowed size. A pack of a quarter
        // of that size gives 4, and its vertices, pixels and other needs are then multiplied by 4
        // as well. The menu is measured as it is.
        const double grown = name == "menu" ? 1 : LoadBudget::kLargestScenePack / bytes;
        double unpacked = 0;
        for (const PackEntry& e : (*pack)->contents()->archive()->entries())
            unpacked += static_cast<double>(e.size);
        // Pairs a scaled need with the limit it counts against; a new part of the budget needs a
        // row here to be covered.
        const struct {
            const char* what;
            double need;
            std::uint64_t limit;
        } needs[] = {
            {"bytes", bytes * grown, LoadBudget::kPackBytes},
            {"unpacked bytes", unpacked * grown, LoadBudget::kUnpackedBytes},
            {"vertices", static_cast<double>(used.used(LoadBudget::Vertices)) * grown,
             LoadBudget::kVertices},
            {"morph target vertices",
             static_cast<double>(used.used(LoadBudget::MorphDeltas)) * grown,
             LoadBudget::kMorphDeltas},
            {"pixels", static_cast<double>(used.used(LoadBudget::Pixels)) * grown,
             LoadBudget::kPixels},
            {"model values", static_cast<double>(used.used(LoadBudget::ModelValues)) * grown,
             LoadBudget::kModelValues},
        };
        for (const auto& n : needs) {
            // Printed before the check, so the figures show for packs that pass too.
            std::printf("pack %s grown %.0fx: %s %.0f of %llu\n", name.c_str(), grown, n.what,
                        n.need, static_cast<unsigned long long>(n.limit));
            // Half is still allowed: against a limit of 100, a need of 50 passes and 51 fails.
            EXPECT_LE(2 * n.need, static_cast<double>(n.limit)) << n.what;
        }
        (*pack)->Unload(false);
    }
}
