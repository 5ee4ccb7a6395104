// The menu's main-thread cost, on the real main scene:
//  1. from the menu section's start to its five cards built from the cached menu pack (frames'
//     thread CPU time summed, so the frames the card routine waits through cost only their own
//     work; authored animations are not waited for);
//  2. the main-thread work per frame while a 50 MB scene pack downloads from loopback into the
//     cache.
// Run: build/bench/menu_bench (prints the figures).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/Caching.h"
#include "platform/assets/PackWriter.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneLoader.h"
#include "platform/os/FreeSpace.h"
#include "src/app/AppConfigManager.h"
#include "src/app/UXManager.h"
#include "src/bundles/BundleManager.h"
#include "src/main/AppTypes.h"
#include "src/menu/MenuSectionController.h"
#include "tools/testserver/TestServer.h"

namespace fs = std::filesystem;
using Vexo::SectionType;
using Vexo::Kestrani::MenuSectionController;
using Vexo::Kestrani::SceneCardState;

namespace {

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct World {
    ManualClock clock;
    std::unique_ptr<Engine> engine;
    World(const fs::path& data) {
        detail::CachingTestHooks::Reset();
        engine = std::make_unique<Engine>(clock);
        engine->facts().persistentDataPath = data.string();
        SceneLoader::LoadSceneNow("Main");
        Frames(2);
    }
    ~World() {
        AssetBundle::UnloadAllAssetBundles(false);
        engine.reset();
    }
    // One frame of 1/60 s; returns its main-thread CPU time in ms.
    double Frame() {
        clock.Advance(1.0 / 60);
        const double start = ThreadMs();
        engine->Frame();
        return ThreadMs() - start;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    template <class Pred>
    bool RunNet(Pred pred, int maxFrames = 200000) {
        for (int i = 0; i < maxFrames && !pred(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return pred();
    }
    MenuSectionController* menu() const { return FindObjectOfType<MenuSectionController>(true); }
};

bool LogHas(const LogCapture& log, const std::string& text) {
    return log.Contains(text);
}

void Summary(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    std::printf("%-58s median %7.2f ms   p95 %7.2f ms   max %7.2f ms   (n=%zu, mean %.2f)\n", what,
                v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back(), v.size(),
                sum / static_cast<double>(v.size()));
}

}  // namespace

int main() {
    Debug::SetSink(nullptr);
    RegisterAppTypes();
    if (!RegisterAppScenes(KESTRANI_CONTENT_DIR).empty()) return 1;
    FreeSpace::SetOverride(100000);
    const fs::path dir =
        fs::temp_directory_path() / ("kestrani-menubench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "served");

    // A 50 MB scene pack and a manifest naming it, beside the built packs.
    const fs::path built = fs::path(KESTRANI_BUILD_CONTENT_DIR) / "server";
    {
        std::vector<uint8_t> noise(50u << 20);
        std::mt19937 random(7);
        for (auto& b : noise) b = static_cast<uint8_t>(random());
        // A bench that cannot set its stage up says so rather than measure nothing.
        auto must = [](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "menu_bench: %s failed\n", what);
                std::exit(1);
            }
        };
        PackWriter big("scene1");
        must(static_cast<bool>(
                 big.Add("Scene.prefab.json", R"({"objects": [{"id": 1, "name": "Big"}]})")),
             "writing the big pack");
        must(static_cast<bool>(big.Add("noise.png", noise)), "writing the big pack");
        auto written = big.WriteFile(dir / "served" / "scene1");
        must(static_cast<bool>(written), "writing the big pack");
        Hash128 bigHash = *written;
        auto old = AssetBundle::LoadFromFile(built / "Linux", "Linux-old");
        must(static_cast<bool>(old), "reading the built manifest");
        auto listed = (*old)->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kObjectName);
        AssetBundleManifest manifest;
        for (const std::string& name : listed->GetAllAssetBundles())
            must(static_cast<bool>(manifest.Add(
                     name, name == "scene1" ? bigHash : listed->GetAssetBundleHash(name))),
                 "listing the packs");
        (*old)->Unload(false);
        PackWriter mw("Linux");
        must(static_cast<bool>(manifest.WriteTo(mw)), "writing the manifest");
        must(static_cast<bool>(mw.WriteFile(dir / "served" / "Linux")), "writing the manifest");
    }
    TestServer server({dir / "served", built});
    if (!server.Start()) return 1;
    Vexo::Data::AppConfigManager::serverBaseUrlOverride = server.baseUrl();

    // 1. Cards from the cached menu pack, on a phone that has the pack from an earlier run.
    std::vector<double> menuStart;
    const fs::path data = dir / "data";
    for (int run = 0; run < 12; ++run) {
        LogCapture log;
        World world(data);
        const bool cached =
            Vexo::AssetBundles::BundleManager::Instance()->HashForCachedBundle("menu").isValid();
        if (!cached) {
            // The first run fills the cache; it is not measured.
            Vexo::UXManager::Instance()->GoToSection(SectionType::Menu);
            world.RunNet([&] { return LogHas(log, "Menu metadata was downloaded."); });
            world.Frames(30);
            continue;
        }
        // Offline for the listing, so only the cached copy builds the cards.
        server.SetBehaviour("/Linux", TestServer::Behaviour::Status(503));
        double spent = 0;
        const double start = ThreadMs();
        Vexo::UXManager::Instance()->GoToSection(SectionType::Menu);
        spent += ThreadMs() - start;
        for (int f = 0; f < 600 && !LogHas(log, "Loading MenuData with 5 items"); ++f)
            spent += world.Frame();
        if (world.menu()->Cards().size() != 5) {
            std::fprintf(stderr, "the cached menu did not build its cards\n");
            return 1;
        }
        menuStart.push_back(spent);
        server.ClearBehaviour("/Linux");
    }
    Summary("menu start -> 5 cards from the cached menu pack", menuStart);
    {
        // Of which: reading the menu pack's objects and pictures.
        std::vector<double> decode;
        World world(data);
        for (int i = 0; i < 5; ++i) {
            auto pack = AssetBundle::LoadFromFile(built / "menu", "menu-alone");
            const double start = ThreadMs();
            auto all = (*pack)->LoadAllAssets();
            decode.push_back(ThreadMs() - start);
            (*pack)->Unload(false);
        }
        Summary("  of which: loading the menu pack's objects and pictures", decode);
    }

    // 2. Frames while the 50 MB scene pack downloads.
    std::vector<double> frames;
    {
        fs::remove_all(data);
        LogCapture log;
        World world(data);
        Vexo::UXManager::Instance()->GoToSection(SectionType::Menu);
        world.RunNet([&] {
            auto cards = world.menu()->Cards();
            return cards.size() == 5 && cards[0]->isOnline();
        });
        world.Frames(120);
        auto* card = world.menu()->Cards()[0];
        card->LoadPack();
        const auto wall = std::chrono::steady_clock::now();
        while (card->CurrentState() == SceneCardState::IsDownloading && frames.size() < 100000) {
            frames.push_back(world.Frame());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        if (card->CurrentState() != SceneCardState::IsDownloaded) {
            std::fprintf(stderr, "the download did not finish\n");
            return 1;
        }
        std::printf("50 MB scene pack downloaded in %.2f s over %zu frames\n", seconds,
                    frames.size());
    }
    Summary("main-thread work per frame during the 50 MB download", frames);
    server.Stop();
    fs::remove_all(dir);
    return 0;
}
