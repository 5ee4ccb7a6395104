// The packs the build makes from content/packs, served on loopback: listed, fetched into the
// cache, and found there once the server is gone.
#include <gtest/gtest.h>

#include <thread>

#include "platform/anim/Animator.h"
#include "platform/assets/Caching.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/render/RenderTypes.h"
#include "src/app/AppConfigManager.h"
#include "src/bundles/BundleManager.h"
#include "src/main/AppTypes.h"
#include "tests/support/EngineFixture.h"
#include "tools/testserver/TestServer.h"

using namespace Vexo::AssetBundles;
using Location = BundleManager::BundleLocation;

namespace {
class BuiltPacks : public EngineFixture {
protected:
    void SetUp() override {
        RegisterAppTypes();  // the scene packs hold models, lights, colliders and scene looks
        detail::CachingTestHooks::Reset();
        ASSERT_TRUE(server.Start()) << server.error();
        GameObject* c = GameObject::Create("AppConfigManager");
        c->SetActive(false);
        auto* config = c->AddComponent<Vexo::Data::AppConfigManager>();
        config->devConfig.cacheSubfolder = "Bundles";
        config->devConfig.serverBaseUrl = server.baseUrl();
        config->devConfig.downloadRequestTimeout = 1000;
        c->SetActive(true);
        manager = GameObject::Create("BundleManager")->AddComponent<BundleManager>();
    }
    void TearDown() override {
        server.Stop();
        AssetBundle::UnloadAllAssetBundles(false);
        detail::CachingTestHooks::Reset();
    }
    struct Got {
        bool done = false;
        std::optional<Location> location;
        std::shared_ptr<AssetBundle> bundle;
        std::optional<std::string> error;
    };
    std::shared_ptr<Got> Fetch(const BundleInfo& info) {
        auto got = std::make_shared<Got>();
        manager->DownloadAssetBundle(
            info, [](float) {}, [got](Location l) { got->location = l; },
            [got](std::shared_ptr<AssetBundle> b, std::optional<std::string> e) {
                got->done = true;
                got->bundle = std::move(b);
                got->error = std::move(e);
            });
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
    first->bundle->Unload(false);
    auto second = Fetch(scene1);
    ASSERT_TRUE(second->bundle) << second->error.value_or("");
    EXPECT_EQ(second->location, Location::Cache);
}
