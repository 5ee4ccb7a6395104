/*
 * Runs BundleManager's listing, downloading and caching against a loopback server that can be told
 * to fail, stall or trickle, with a real cache folder on disk. The fixture publishes small packs
 * and a manifest, and its helpers start a request, run frames until the callbacks have filled a
 * shared record, and return that record. Tests then compare it with the server's request log, the
 * cached versions and the log lines. Loaded packs and the cache are process-wide: a pack left
 * loaded is answered from memory, so tests of the cache path unload it first. The last test checks
 * a pack directly, without server or manager.
 */
#include "src/bundles/BundleManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "platform/assets/Caching.h"
#include "platform/assets/PackAssetTypes.h"
#include "platform/assets/PackWriter.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Prefab.h"
#include "src/app/AppConfigManager.h"
#include "src/bundles/BundleIds.h"
#include "src/bundles/BundleTypes.h"
#include "tests/support/EngineFixture.h"
#include "tools/testserver/TestServer.h"

using namespace Vexo::AssetBundles;
using Serve = TestServer::Behaviour;
using Location = BundleManager::BundleLocation;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The fixed seed gives the same bytes, and so the same pack, on every run. Random bytes hardly
// compress, which keeps a pack with 20000 of them well above the 5000 bytes at which one test cuts
// the connection.
std::vector<std::uint8_t> Noise(std::size_t size) {
    std::mt19937 random(5);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Builds a pack whose marker.txt holds the marker, so a test can tell by Marker() which pack it
// was given. Noise adds bulk for tests that need a body long enough to be cut or slowed; with 0
// the entry is left out.
std::vector<std::uint8_t> PackOf(const std::string& marker, std::size_t noise = 0) {
    PackWriter writer(marker);
    EXPECT_TRUE(writer.Add("marker.txt", marker));
    if (noise > 0) {
        EXPECT_TRUE(writer.Add("noise.png", Noise(noise)));
    }
    return *writer.Write();
}

// The folders come first because a file stream does not create them. The stream is a temporary and
// closes at the end of its statement, so the file is complete on disk when this returns.
void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// What one DownloadAssetBundle call reported, in order.
struct Outcome {
    // One tag for every callback, in the order they came, so a test can check that the location
    // was told first and completion last.
    std::vector<std::string> order;
    std::vector<float> progress;
    std::optional<Location> location;
    // The frame in which the location was reported, or -1 before that. The stall test counts its
    // time limit from here.
    int locationFrame = -1;
    // A count and not a flag, so that a request completing twice is noticed.
    int completions = 0;
    std::shared_ptr<AssetBundle> bundle;
    std::optional<std::string> error;
    bool done() const { return completions > 0; }
};

// What one ListBundles call reported. Both optionals may be empty after a finished call, as for a
// manifest pack without the manifest object, so done() has to go by the count.
struct Listing {
    int completions = 0;
    int progressCalls = 0;
    std::optional<std::vector<BundleInfo>> bundles;
    std::optional<std::string> error;
    bool done() const { return completions > 0; }
};

// Fixture with three published packs, a running server and a manager pointed at it. The packs are
// on disk before the server starts, and the server runs before its address is copied into the
// settings.
class BundleManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        detail::CachingTestHooks::Reset();
        // These two facts reappear in the expected User-Agent. The model has parentheses of its
        // own, which shows that they are passed on unchanged.
        engine->facts().operatingSystem = "Linux 6.1";
        engine->facts().deviceModel = "Quarn 4a (5G)";
        Publish();
        ASSERT_TRUE(server.Start()) << server.error();

        GameObject* configObject = GameObject::Create("AppConfigManager");
        // Kept inactive while the settings are written, so the component does not go active with
        // default values.
        configObject->SetActive(false);
        config = configObject->AddComponent<Vexo::Data::AppConfigManager>();
        config->devConfig.cacheSubfolder = "Bundles";
        config->devConfig.serverBaseUrl = server.baseUrl();
        config->devConfig.manifestRequestTimeout = 5;
        // Real sockets against a manual clock: only the stall tests use a tight limit.
        config->devConfig.downloadRequestTimeout = 1000;
        config->devConfig.loggingEnabled = true;
        configObject->SetActive(true);

        GameObject* managerObject = GameObject::Create("BundleManager");
        // Inactive for the same reason: the log level has to be Debug before the component goes
        // active, or its first log lines could be missed.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<BundleManager>();
        manager->logLevel = BundleManager::LogLevel::Debug;
        managerObject->SetActive(true);
    }

    void TearDown() override {
        server.Stop();
        AssetBundle::UnloadAllAssetBundles(false);
        detail::CachingTestHooks::Reset();
        // The error code overload does not throw, so a folder that cannot be removed does not fail
        // a test that has already finished.
        std::error_code ignored;
        fs::remove_all(served, ignored);
    }

    // The server's packs and a manifest listing them out of name order.
    void Publish() {
        AssetBundleManifest manifest;
        // The order scene2, menu, scene1 is deliberate input for the listing test, which would not
        // notice sorting if the names were added in name order. Only scene1 gets noise, as it is
        // the pack that tests cut, stall and pace.
        for (const auto& [name, bytes] : {std::pair{BundleIds::SCENE2, PackOf("two")},
                                          std::pair{BundleIds::MENU, PackOf("menu")},
                                          std::pair{BundleIds::SCENE1, PackOf("one", 20000)}}) {
            WriteFile(served / name, bytes);
            // The version is the hash of the whole pack file, taken from the same bytes that are
            // served. A download is checked against it, so a pack replaced on disk without a new
            // manifest entry would be refused.
            hashes[name] = Hash128::Compute(bytes);
            EXPECT_TRUE(manifest.Add(name, hashes[name]));
        }
        PackWriter writer("Linux");
        EXPECT_TRUE(manifest.WriteTo(writer));
        WriteFile(served / "Linux", *writer.Write());
    }

    fs::path cacheFolder() const { return dataDir() / "Bundles"; }

    // The record a listing would give for this name, made without asking the server. For scene1
    // the pack address is the base address followed by scene1; the manifest address ends in Linux.
    BundleInfo Listed(const std::string& name) const {
        return BundleInfo(name, server.baseUrl() + name, server.baseUrl() + "Linux");
    }

    // Starts a request and returns without running a frame, for tests that look at what happens at
    // once. The callbacks own the record jointly with the caller, so it outlives either of them.
    // With an invalid cache it may already be complete on return.
    std::shared_ptr<Outcome> Download(const BundleInfo& info) {
        auto out = std::make_shared<Outcome>();
        manager->DownloadAssetBundle(
            info,
            [out](float p) {
                out->order.push_back("progress");
                out->progress.push_back(p);
            },
            [out](Location location) {
                out->order.push_back("location");
                out->location = location;
                out->locationFrame = Time::frameCount();
            },
            [out](std::shared_ptr<AssetBundle> bundle, std::optional<std::string> error) {
                out->order.push_back("complete");
                ++out->completions;
                out->bundle = std::move(bundle);
                out->error = std::move(error);
            });
        return out;
    }

    // Runs a request to its end, and a few frames more to see that it stays ended.
    std::shared_ptr<Outcome> Fetch(const BundleInfo& info) {
        auto out = Download(info);
        EXPECT_TRUE(RunNet([&] { return out->done(); })) << info.name;
        RunFrames(3);
        EXPECT_EQ(out->completions, 1) << info.name;
        return out;
    }

    // Lists to the end, then runs three more frames to catch a second completion.
    std::shared_ptr<Listing> List(const std::string& url) {
        auto out = std::make_shared<Listing>();
        manager->ListBundles(
            url, [out](float) { ++out->progressCalls; },
            [out](std::optional<std::vector<BundleInfo>> bundles,
                  std::optional<std::string> error) {
                ++out->completions;
                out->bundles = std::move(bundles);
                out->error = std::move(error);
            });
        EXPECT_TRUE(RunNet([&] { return out->done(); }));
        RunFrames(3);
        EXPECT_EQ(out->completions, 1);
        // Listing takes a progress callback but is expected not to call it.
        EXPECT_EQ(out->progressCalls, 0);
        return out;
    }

    // A missing bundle or a missing marker gives an empty string, so a failed load shows up as a
    // mismatch in the caller's comparison and not as a crash.
    static std::string Marker(const std::shared_ptr<AssetBundle>& bundle) {
        auto text = bundle ? bundle->LoadAsset<TextAsset>("marker") : nullptr;
        return text ? text->text : "";
    }

    // A stored version made by hand, with the time it was stored.
    void StoreFake(const std::string& name, Hash128 hash, int secondsFromNow) {
        // The cache layout is pack name, then version, then the data file. The write time decides
        // the place in the list of versions, newest first. The bytes do not hash to the folder's
        // version, so these entries serve for lookup and clean-up tests.
        const fs::path data = cacheFolder() / name / hash.ToString() / Caching::kDataFileName;
        WriteFile(data, PackOf("fake"));
        fs::last_write_time(
            data, fs::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
    }

    // Process id and test name keep tests that run at the same time out of each other's folders.
    // This must stay declared before the server, which is constructed from it.
    fs::path served = fs::temp_directory_path() /
                      ("kestrani-bundles-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TestServer server{{served}};
    std::map<std::string, Hash128> hashes;
    Vexo::Data::AppConfigManager* config = nullptr;
    BundleManager* manager = nullptr;
};

const std::string kPrefix = "[BundleManager] ";

// The observer is a plain function and can carry no state, so what it hears is gathered in this
// global. Clear it before installing the observer.
std::vector<std::string> gQuestions;
void Note(std::string_view question) {
    gQuestions.emplace_back(question);
}

// What one request asks the cache, and what it logs, from the tap to the commit.
TEST_F(BundleManagerTest, ARequestAsksTheCacheOnceWhetherItHoldsTheVersion) {
    RunFrames(1);  // the cache is set up on the first frame
    struct Case {
        const char* what;
        Location location;
        std::vector<std::string> questions;
    };
    // The two validations and the clean-up are steps of the request; the version is looked up
    // once, and a download then only reserves its file and commits it.
    const std::vector<std::string> common = {"DropInvalidLeadingVersions", "currentCacheForWriting",
                                             "currentCacheForWriting", "Find"};
    std::vector<std::string> download = common;
    download.insert(download.end(), {"BeginPartialStore", "Commit"});
    // The order matters: the first case starts with an empty cache and stores the version that the
    // second case then finds.
    const Case cases[] = {{"download", Location::Web, download},
                          {"from the cache", Location::Cache, common}};
    const std::string folder = cacheFolder().string();
    const std::string url = server.baseUrl() + "scene1";
    for (const Case& c : cases) {
        log.Clear();
        gQuestions.clear();
        // Installed just around the fetch, so that questions from the set-up or from unloading are
        // not counted.
        detail::CachingTestHooks::SetObserver(&Note);
        auto out = Fetch(Listed("scene1"));
        detail::CachingTestHooks::SetObserver(nullptr);
        EXPECT_EQ(out->location, c.location) << c.what;
        ASSERT_TRUE(out->bundle) << c.what << ": " << out->error.value_or("");
        EXPECT_EQ(gQuestions, c.questions) << c.what;
        // Compared as a whole, so one extra or missing line fails the test. The two validation
        // lines match the two currentCacheForWriting questions, and the log is the same whether
        // the pack came from the web or the cache.
        const std::vector<std::string> lines = {
            kPrefix + "Attempting to clean up cached versions for: scene1",
            kPrefix + "DownloadAndCacheAssetBundle: " + Listed("scene1").Description(),
            kPrefix + "[ValidateCache]: Using existing cache at: " + folder,
            kPrefix + "[ValidateCache]: Using existing cache at: " + folder,
            kPrefix + server.baseUrl() + "Linux",
            kPrefix + "Success downloading manifest: " + server.baseUrl() + "Linux",
            kPrefix + url,
        };
        std::vector<std::string> logged;
        for (const LogLine& line : log.lines()) logged.push_back(line.text);
        EXPECT_EQ(logged, lines) << c.what;
        // Without this the second case would be answered from memory and the cached file would not
        // be opened.
        out->bundle->Unload(false);
    }
}

TEST_F(BundleManagerTest, CacheIsMadeOnTheFirstFrameAndReusedAfterwards) {
    const std::string folder = (dataDir() / "Bundles").string();
    // The path is known before the folder exists; the folder appears with the first frame.
    EXPECT_EQ(manager->CacheFolder(), folder);
    EXPECT_FALSE(fs::exists(folder));
    RunFrames(1);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(log.Contains(kPrefix + "[ValidateCache]: Creating cache folder: " + folder));
    EXPECT_TRUE(log.Contains(kPrefix + "[ValidateCache]: Created new cache at: " + folder +
                             ", isReady: True"));
    EXPECT_EQ(Caching::currentCacheForWriting().path(), folder);

    log.Clear();
    EXPECT_TRUE(manager->ValidateCache());
    // Exactly one line: a second validation must reuse the cache without any of the creation
    // messages.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(kPrefix + "[ValidateCache]: Using existing cache at: " + folder));

    // An existing folder the engine does not know yet is taken on; logging off says nothing.
    detail::CachingTestHooks::Reset();
    // After the reset the folder is still on disk but no longer registered, so the cache is added
    // again without creating a folder. Validation succeeds even though the new cache says it is
    // not ready.
    detail::CachingTestHooks::SetReady(false);
    log.Clear();
    EXPECT_TRUE(manager->ValidateCache());
    EXPECT_EQ(log.Count("Creating cache folder"), 0);
    EXPECT_TRUE(log.Contains("Created new cache at: " + folder + ", isReady: False"));
    // Both calls below log at Debug level, as earlier checks show, so an empty log proves that the
    // level is respected.
    manager->logLevel = BundleManager::LogLevel::None;
    log.Clear();
    manager->ValidateCache();
    manager->HashForCachedBundle("menu");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BundleManagerTest, AFolderThatCannotBeACacheFailsEveryRequest) {
    WriteFile(cacheFolder(), {1, 2, 3});  // a file where the folder should be
    EXPECT_FALSE(manager->ValidateCache());
    EXPECT_TRUE(log.Contains(kPrefix + "[ValidateCache]: INVALID CACHE!"));

    // Both report at once, before any frame.
    auto listing = std::make_shared<Listing>();
    // Called directly and not through List(), which would run frames and hide whether the failure
    // is reported at once. The null progress callback is accepted.
    manager->ListBundles(manager->ManifestUrl(), nullptr, [listing](auto bundles, auto error) {
        ++listing->completions;
        listing->bundles = std::move(bundles);
        listing->error = std::move(error);
    });
    auto out = Download(Listed("scene1"));
    EXPECT_EQ(listing->completions, 1);
    EXPECT_FALSE(listing->bundles);
    EXPECT_EQ(listing->error, "Invalid Cache.");
    // Completion is the sole report: the request fails before it can name a location.
    EXPECT_EQ(out->order, std::vector<std::string>{"complete"});
    EXPECT_EQ(out->error, "Invalid Cache.");
    EXPECT_EQ(out->bundle, nullptr);

    // The default hash stands for no version, here because the cache could not be validated.
    EXPECT_EQ(manager->HashForCachedBundle("scene1"), Hash128());
    EXPECT_TRUE(log.Contains(kPrefix + "Failed to validate cache!"));
    EXPECT_FALSE(manager->IsBundleInCache(Listed("scene1")));
    manager->ClearCache();
    EXPECT_TRUE(log.Contains(kPrefix + "Failed to clear cache, it is probably in use."));
    // Frames after the immediate failure would bring out a routine that had been started all the
    // same: it would complete a second time or reach the server.
    RunFrames(5);
    EXPECT_EQ(listing->completions, 1);
    EXPECT_EQ(out->completions, 1);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(BundleManagerTest, ListsThePacksInTheManifestsOrder) {
    EXPECT_EQ(manager->ManifestUrl(), server.baseUrl() + "Linux");
    auto listing = List(manager->ManifestUrl());
    EXPECT_FALSE(listing->error);
    ASSERT_TRUE(listing->bundles);
    std::vector<std::string> names;
    for (const BundleInfo& info : *listing->bundles) {
        names.push_back(info.name);
        EXPECT_EQ(info.webUrl, server.baseUrl() + info.name);
        EXPECT_EQ(info.manifestUrl, manager->ManifestUrl());
        EXPECT_TRUE(info.IsValid());
    }
    // This is the order in which Publish() added them. Sorted by name it would be menu, scene1,
    // scene2.
    EXPECT_EQ(names, (std::vector<std::string>{"scene2", "menu", "scene1"}));
    EXPECT_EQ(listing->bundles->front().Description(),
              "BundleInfo with name: scene2\nwebUrl:" + server.baseUrl() +
                  "scene2\nmanifestUrl:" + server.baseUrl() + "Linux");

    ASSERT_EQ(server.RequestsFor("/Linux").size(), 1u);
    // Built from the facts given in SetUp: system first, then device model, inside one pair of
    // parentheses.
    EXPECT_EQ(server.RequestsFor("/Linux")[0].Header("User-Agent"),
              "Skavo/1.0 (Linux 6.1; Quarn 4a (5G)) Kestrani");
    EXPECT_EQ(manager->GetUserAgent(), "Skavo/1.0 (Linux 6.1; Quarn 4a (5G)) Kestrani");
    EXPECT_TRUE(log.Contains(kPrefix + manager->ManifestUrl()));
    // The manifest's pack does not stay loaded.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleManagerTest, RequestsRunSideBySideEachWithItsOwnManifest) {
    std::vector<std::shared_ptr<Listing>> listings;
    for (int i = 0; i < 3; ++i) {
        auto listing = std::make_shared<Listing>();
        manager->ListBundles(manager->ManifestUrl(), nullptr, [listing](auto bundles, auto error) {
            ++listing->completions;
            listing->bundles = std::move(bundles);
            listing->error = std::move(error);
        });
        listings.push_back(listing);
    }
    auto scene = Download(Listed("scene1"));
    auto menu = Download(Listed("menu"));
    // All five requests are started before any frame runs, so they are under way together.
    // Completing one must not end or replace another.
    ASSERT_TRUE(RunNet([&] {
        return scene->done() && menu->done() &&
               std::all_of(listings.begin(), listings.end(), [](auto& l) { return l->done(); });
    }));
    for (const auto& listing : listings) {
        EXPECT_EQ(listing->completions, 1);
        EXPECT_FALSE(listing->error) << listing->error.value_or("");
        EXPECT_EQ(listing->bundles.value_or(std::vector<BundleInfo>{}).size(), 3u);
    }
    EXPECT_EQ(Marker(scene->bundle), "one");
    EXPECT_EQ(Marker(menu->bundle), "menu");
    // Three listings and two downloads fetch the manifest for themselves: 3 + 2 = 5. Sharing one
    // manifest request between them would change this number.
    EXPECT_EQ(server.RequestsFor("/Linux").size(), 5u);
}

TEST_F(BundleManagerTest, ListingFailuresReachTheCaller) {
    // Each faulty manifest gets a folder of its own, so the cases differ by address alone and need
    // no change to the published files.
    PackWriter empty("Linux");
    ASSERT_TRUE(empty.Add("readme.txt", "no manifest here"));
    PackWriter broken("Linux");
    ASSERT_TRUE(broken.Add("AssetBundleManifest.json", "{\"bundles\": 3}"));
    WriteFile(served / "empty" / "Linux", *empty.Write());
    WriteFile(served / "broken" / "Linux", *broken.Write());
    WriteFile(served / "junk" / "Linux", {'n', 'o', 'p', 'e'});
    server.SetBehaviour("/missing/Linux", Serve::Status(404));

    // No error text means that the call is expected to finish with neither a list nor an error.
    struct Case {
        std::string folder;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"missing/", "Manifest error: HTTP/1.1 404 Not Found (404)"},
        // A manifest pack without the object: neither a list nor an error.
        {"empty/", std::nullopt},
        {"broken/",
         "Manifest error: pack 'Linux': entry 'AssetBundleManifest.json': the manifest has no "
         "\"bundles\" array (200)"},
        {"junk/", "Manifest error: pack 'Linux': is not a valid zip archive"},
    };
    for (const Case& c : cases) {
        auto listing = List(server.baseUrl() + c.folder + "Linux");
        EXPECT_FALSE(listing->bundles) << c.folder;
        if (!c.error) {
            EXPECT_FALSE(listing->error) << c.folder << ": " << listing->error.value_or("");
        } else {
            ASSERT_TRUE(listing->error) << c.folder;
            // Compares just the beginning, as long as the expected text. The junk case therefore
            // fixes the message up to "archive" and leaves open what follows it.
            EXPECT_EQ(listing->error->substr(0, c.error->size()), *c.error) << c.folder;
        }
    }

    server.Stop();
    auto offline = List(manager->ManifestUrl());
    ASSERT_TRUE(offline->error);
    // The wording of a connection failure depends on the system, so the test holds on to the two
    // fixed parts: the prefix and the closing status. No response arrived, hence the status 0 in
    // the last four characters.
    EXPECT_EQ(offline->error->rfind("Manifest error: ", 0), 0u) << *offline->error;
    EXPECT_EQ(offline->error->substr(offline->error->size() - 4), " (0)") << *offline->error;
}

TEST_F(BundleManagerTest, ManifestThatDoesNotAnswerInTimeFailsTheListing) {
    config->devConfig.manifestRequestTimeout = 1;
    // The headers are held back for 30 seconds, far past the limit set above, so the request has
    // to end by its own timeout and not by an answer.
    server.SetBehaviour("/Linux", Serve::DelayHeaders(30s));
    auto listing = List(manager->ManifestUrl());
    ASSERT_TRUE(listing->error);
    EXPECT_EQ(listing->error->rfind("Manifest error: ", 0), 0u) << *listing->error;
    EXPECT_NE(listing->error->find("timed out"), std::string::npos) << *listing->error;
    EXPECT_FALSE(listing->bundles);
}

TEST_F(BundleManagerTest, DownloadsFromTheWebThenAnswersFromTheCache) {
    auto first = Fetch(Listed("scene1"));
    EXPECT_FALSE(first->error);
    EXPECT_EQ(Marker(first->bundle), "one");
    EXPECT_EQ(first->location, Location::Web);
    // Progress reports may or may not fall between these two, so only the first and the last entry
    // are fixed and the length has a lower bound.
    ASSERT_GE(first->order.size(), 2u);
    EXPECT_EQ(first->order.front(), "location");
    EXPECT_EQ(first->order.back(), "complete");
    // One version, stored under the manifest's hash, which is what later lookups compare with.
    EXPECT_EQ(Caching::GetCachedVersions("scene1"), std::vector<Hash128>{hashes["scene1"]});
    EXPECT_TRUE(manager->IsBundleInCache(Listed("scene1")));
    EXPECT_TRUE(
        log.Contains(kPrefix + "DownloadAndCacheAssetBundle: BundleInfo with name: scene1"));
    EXPECT_TRUE(
        log.Contains(kPrefix + "Success downloading manifest: " + server.baseUrl() + "Linux"));
    // Unloaded so that the next fetch has to read the stored file.
    first->bundle->Unload(false);

    auto second = Fetch(Listed("scene1"));
    EXPECT_EQ(second->location, Location::Cache);
    EXPECT_EQ(Marker(second->bundle), "one");
    // The manifest is asked for afresh; the pack itself only once.
    EXPECT_EQ(server.RequestsFor("/Linux").size(), 2u);
    ASSERT_EQ(server.RequestsFor("/scene1").size(), 1u);
    EXPECT_EQ(server.RequestsFor("/scene1")[0].Header("User-Agent"), manager->GetUserAgent());
}

TEST_F(BundleManagerTest, ACachedPackDamagedSinceItWasStoredIsRefusedAndFetchedAgain) {
    auto first = Fetch(Listed("scene1"));
    ASSERT_TRUE(first->bundle) << first->error.value_or("");
    first->bundle->Unload(false);
    const fs::path file = cacheFolder() / "scene1" / hashes["scene1"].ToString() /
                          std::string(Caching::kDataFileName);
    const auto size = fs::file_size(file);
    {
        std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
        // Read and write share one file position, and a stream has to be repositioned between
        // reading and writing. The second seek does that and also returns to the byte just read.
        damage.seekg(static_cast<std::streamoff>(size / 2));
        const char byte = static_cast<char>(damage.get());
        damage.seekp(static_cast<std::streamoff>(size / 2));
        // Flips a single bit and keeps the length, so a check of the file size would not notice;
        // the content itself has to be verified.
        damage.put(static_cast<char>(byte ^ 0x10));
    }
    // The request still reports the cache as its location and fails, although the server has a
    // good copy. What it does is drop the damaged version, so that the next request downloads.
    auto damaged = Fetch(Listed("scene1"));
    EXPECT_EQ(damaged->location, Location::Cache);
    EXPECT_FALSE(damaged->bundle);
    EXPECT_TRUE(BundleManager::IsBadPackError(damaged->error)) << damaged->error.value_or("");
    EXPECT_NE(damaged->error.value_or("").find("is damaged"), std::string::npos);
    EXPECT_TRUE(Caching::GetCachedVersions("scene1").empty());

    auto again = Fetch(Listed("scene1"));
    EXPECT_EQ(again->location, Location::Web);
    EXPECT_EQ(Marker(again->bundle), "one");
    // One request for the first download and one after the damage. The refused attempt in between
    // did not ask for the pack.
    EXPECT_EQ(server.RequestsFor("/scene1").size(), 2u);
}

TEST_F(BundleManagerTest, APackInMemoryIsHandedBackWithoutARequest) {
    // The marker differs from the "two" that the server would send, so a download could not be
    // mistaken for this pack.
    auto loaded = AssetBundle::LoadFromMemory("scene2", PackOf("in memory"));
    ASSERT_TRUE(loaded);
    auto fromMemory = Fetch(Listed("scene2"));
    EXPECT_EQ(fromMemory->bundle, *loaded);
    EXPECT_FALSE(fromMemory->error);
    // Reported first, from the cache's answer for the manifest's version.
    EXPECT_EQ(fromMemory->order, (std::vector<std::string>{"location", "complete"}));
    // The location answers whether the cache holds the version, not where the bundle came from.
    // Nothing is cached for scene2, so it says Web even though no pack is requested.
    EXPECT_EQ(fromMemory->location, Location::Web);
    EXPECT_TRUE(log.Contains(kPrefix + "Bundle found in memory! Name: scene2"));
    EXPECT_TRUE(server.RequestsFor("/scene2").empty());

    // Downloaded and kept loaded: the next request finds it in memory, and in the cache.
    auto downloaded = Fetch(Listed("scene1"));
    auto again = Fetch(Listed("scene1"));
    // The same object, not a second load of the same file.
    EXPECT_EQ(again->bundle, downloaded->bundle);
    EXPECT_EQ(again->location, Location::Cache);
    EXPECT_EQ(server.RequestsFor("/scene1").size(), 1u);
}

TEST_F(BundleManagerTest, ADeviceMadeRecordGoesStraightToTheCachePath) {
    Fetch(Listed("scene1"))->bundle->Unload(false);
    // Forgets the requests of the first download, so the empty list below speaks for the second
    // fetch alone.
    server.ClearRequests();

    // A record without addresses names no manifest, so the cached version is used without any
    // contact with the server.
    auto cached = Fetch(BundleInfo("scene1", std::nullopt, std::nullopt));
    EXPECT_EQ(cached->location, Location::Cache);
    EXPECT_EQ(Marker(cached->bundle), "one");
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(log.Contains(kPrefix +
                             "DownloadAndCacheAssetBundle: BundleInfo with name: scene1\nwebUrl:"
                             "\nmanifestUrl:"));

    // Nothing cached: the zero version goes to the network and is not stored.
    auto fresh = Fetch(BundleInfo("menu", std::nullopt, std::nullopt));
    EXPECT_EQ(fresh->location, Location::Web);
    EXPECT_EQ(Marker(fresh->bundle), "menu");
    // The record has no pack address either, yet the pack arrives from /menu, so the manager fills
    // that in from its settings. No manifest means no known version to store it under.
    EXPECT_TRUE(server.RequestsFor("/Linux").empty());
    EXPECT_EQ(server.RequestsFor("/menu").size(), 1u);
    EXPECT_TRUE(Caching::GetCachedVersions("menu").empty());
}

TEST_F(BundleManagerTest, WithoutAManifestTheFirstCachedVersionIsUsed) {
    // Leaves scene1 stored but not loaded, the starting point for both cases below.
    Fetch(Listed("scene1"))->bundle->Unload(false);
    PackWriter empty("Linux");
    ASSERT_TRUE(empty.Add("readme.txt", "no manifest here"));
    const auto emptyManifest = *empty.Write();
    // Built from iterators, so zero bytes inside the archive do not end the text early.
    const std::string emptyText(emptyManifest.begin(), emptyManifest.end());

    struct Case {
        const char* what;
        Serve manifest;
        std::string logged;
    };
    // Two ways to end up without a version: the request fails, or it succeeds and the pack holds
    // no manifest object. The log tells them apart, while the results must be the same.
    const Case cases[] = {
        {"manifest missing", Serve::Status(500),
         "Failed to download manifest Manifest error: HTTP/1.1 500 Internal Server Error (500)"},
        {"manifest without the object", Serve::Text(emptyText), "Success downloading manifest: "},
    };
    for (const Case& c : cases) {
        server.SetBehaviour("/Linux", c.manifest);
        log.Clear();
        auto cached = Fetch(Listed("scene1"));
        EXPECT_TRUE(log.Contains(kPrefix + c.logged)) << c.what;
        EXPECT_EQ(cached->location, Location::Cache) << c.what;
        EXPECT_EQ(Marker(cached->bundle), "one") << c.what;
        EXPECT_FALSE(cached->error) << c.what;
        // Unloading both packs in each round keeps the next one from being answered out of memory.
        cached->bundle->Unload(false);

        // Nothing cached for that one: fetched as the plain pack, not stored.
        auto uncached = Fetch(Listed("scene2"));
        EXPECT_EQ(uncached->location, Location::Web) << c.what;
        EXPECT_EQ(Marker(uncached->bundle), "two") << c.what;
        uncached->bundle->Unload(false);
        EXPECT_TRUE(Caching::GetCachedVersions("scene2").empty()) << c.what;
    }

    // Offline: the cached version still comes; the rest fails with the request's error.
    server.Stop();
    auto offline = Fetch(Listed("scene1"));
    EXPECT_EQ(offline->location, Location::Cache);
    EXPECT_EQ(Marker(offline->bundle), "one");
    auto missing = Fetch(Listed("scene2"));
    // The location is reported before the transfer is tried, so it is there even for a request
    // that fails.
    EXPECT_EQ(missing->location, Location::Web);
    EXPECT_EQ(missing->bundle, nullptr);
    ASSERT_TRUE(missing->error);
    // As with the listing, only the prefix and the status 0 for a request without a response are
    // fixed.
    EXPECT_EQ(missing->error->rfind("Bundle Error: ", 0), 0u) << *missing->error;
    EXPECT_EQ(missing->error->substr(missing->error->size() - 4), " (0)") << *missing->error;
}

TEST_F(BundleManagerTest, PackFaultsFailWithTheRequestsErrorAndCacheNothing) {
    // This text is 27 characters long, the number quoted in the expected message below. Changing
    // it means changing both.
    const std::string wrong = "bytes of some other version";
    struct Case {
        const char* what;
        Serve pack;
        std::string error;
        bool partialKept;  // what came is kept beside its validator for the next attempt
    };
    // The case that leaves a partial file comes last, so the earlier checks for its absence start
    // from a clean state. A body with the wrong hash is not kept: continuing from it could not
    // lead to the requested version.
    const Case cases[] = {
        {"missing", Serve::Status(404), "Bundle Error: HTTP/1.1 404 Not Found (404)", false},
        {"other bytes", Serve::Text(wrong),
         "Bundle Error: pack 'scene1': the downloaded bytes (27) are version " +
             Hash128::Compute(wrong).ToString() + ", not the requested version " +
             hashes["scene1"].ToString() + "; nothing was cached (200)",
         false},
        {"dropped connection", Serve::DropAfter(5000), "Bundle Error: transfer closed with", true},
    };
    for (const Case& c : cases) {
        server.SetBehaviour("/scene1", c.pack);
        auto out = Fetch(Listed("scene1"));
        EXPECT_EQ(out->location, Location::Web) << c.what;
        EXPECT_EQ(out->bundle, nullptr) << c.what;
        ASSERT_TRUE(out->error) << c.what;
        EXPECT_EQ(out->error->substr(0, c.error.size()), c.error) << c.what;
        EXPECT_TRUE(Caching::GetCachedVersions("scene1").empty()) << c.what;
        // Partial files are named by pack and version, so a piece of one version is not continued
        // with bytes of another.
        const fs::path partial = cacheFolder() / Caching::kIncomingFolderName /
                                 ("scene1-" + hashes["scene1"].ToString() + ".partial");
        EXPECT_EQ(fs::exists(partial), c.partialKept) << c.what;
        if (c.partialKept) {
            // Exactly the bytes sent before the connection was dropped, which a later request can
            // continue from.
            EXPECT_EQ(fs::file_size(partial), 5000u) << c.what;
        }
    }
}

TEST_F(BundleManagerTest, StalledDownloadIsAbortedOnceCountedFromTheFrameOfSending) {
    config->devConfig.downloadRequestTimeout = 1;
    // The server sends no body at all, so there is no progress that could restart the count.
    server.SetBehaviour("/scene1", Serve::StallAfter(0));
    auto out = Download(Listed("scene1"));
    // The manifest comes first, at quarter-second frames that must not count.
    ASSERT_TRUE(RunNet([&] { return out->location.has_value(); }, 20000, 0.25));
    // The download starts in the frame that reports the location, so the stall clock counts from
    // here and not from the start of the request.
    const int sendFrame = out->locationFrame;
    EXPECT_GT(sendFrame, 1);
    // The frame of sending and three more: exactly at the limit, not over it.
    for (int i = 0; i < 3; ++i) {
        // Together with the frame of sending this makes 4 x 0.25 = 1.0 seconds, equal to the
        // limit. Quarters add up exactly in floating point, so the comparison is not blurred by
        // rounding.
        RunFrames(1, 0.25);
        std::this_thread::sleep_for(100us);
    }
    // Frames of no duration add nothing, so nothing ends however long they go on.
    RunNet([] { return false; }, 50, 0.0);
    EXPECT_EQ(out->completions, 0);
    // The fifth quarter brings the count to 1.25 seconds, over the limit, and triggers the abort.
    RunFrames(1, 0.25);
    // Lets the abort work its way through without moving the clock any further.
    ASSERT_TRUE(RunNet([&] { return out->done(); }, 20000, 0.0));
    // Another 2.5 seconds, enough for a second abort if the count were still running. Completions
    // must stay at 1.
    RunFrames(10, 0.25);

    EXPECT_EQ(out->completions, 1);
    EXPECT_EQ(out->bundle, nullptr);
    ASSERT_TRUE(out->error);
    EXPECT_EQ(out->error->rfind("Bundle Error: Request aborted (", 0), 0u) << *out->error;
    EXPECT_EQ(out->order.front(), "location");
    EXPECT_EQ(out->order.back(), "complete");
    EXPECT_TRUE(Caching::GetCachedVersions("scene1").empty());
    // With no body byte received there is nothing to continue from, so no partial file may be left
    // behind.
    EXPECT_TRUE(fs::is_empty(cacheFolder() / Caching::kIncomingFolderName));
}

TEST_F(BundleManagerTest, SlowButMovingDownloadIsNeverAborted) {
    config->devConfig.downloadRequestTimeout = 1;
    server.SetBehaviour("/scene1", Serve::Paced(256));
    auto out = Download(Listed("scene1"));
    ASSERT_TRUE(RunNet([&] { return out->location.has_value(); }));
    // One piece of the body at a time: the clock stands still while it is awaited and moves by
    // 0.3 s once it has been seen, so the download spans many stall limits without one stall.
    int changes = 0;
    // The bound ends the loop if progress keeps changing but the download does not finish; the
    // check after it then fails.
    while (!out->done() && changes < 10000) {
        // The last reported value is what the wait below compares with. Before the first report it
        // counts as 0, and any report at all ends the wait through the changed value or
        // completion.
        const float before = out->progress.empty() ? 0.0f : out->progress.back();
        server.AllowPieces(1);
        ASSERT_TRUE(RunNet(
            [&] {
                return out->done() || (!out->progress.empty() && out->progress.back() != before);
            },
            20000, 0.0));
        ++changes;
        RunFrames(1, 0.3);
    }
    // Lifts the pacing before the first check that could leave the test early.
    server.AllowAllPieces();
    ASSERT_TRUE(out->done());
    EXPECT_FALSE(out->error) << out->error.value_or("");
    EXPECT_EQ(Marker(out->bundle), "one");
    // Means at least 11 steps, as 11 x 0.3 = 3.3 seconds. That is more than three times the limit
    // of 1 second, so a limit on the whole duration would have aborted the download.
    EXPECT_GT(changes * 0.3, 3.0);
    EXPECT_EQ(Caching::GetCachedVersions("scene1"), std::vector<Hash128>{hashes["scene1"]});
}

TEST_F(BundleManagerTest, CleanUpRemovesOnlyInvalidVersionsAtTheHead) {
    ASSERT_TRUE(manager->ValidateCache());
    const Hash128 older(1, 1), newer(2, 2), zero;
    // Stored 20, 10 and 0 seconds back, these are listed newest first as zero, newer, older. The
    // default hash is the invalid version and thus stands at the head.
    StoreFake("scene1", older, -20);
    StoreFake("scene1", newer, -10);
    StoreFake("scene1", zero, 0);
    ASSERT_EQ(Caching::GetCachedVersions("scene1"), (std::vector<Hash128>{zero, newer, older}));
    // The lookup returns the head of the list as it is, even when that version is invalid.
    EXPECT_EQ(manager->HashForCachedBundle("scene1"), zero);
    EXPECT_TRUE(log.Contains(kPrefix + "- Cached version: " + zero.ToString() + " at " +
                             cacheFolder().string() + " is not valid."));
    EXPECT_TRUE(log.Contains(kPrefix + "- Cached version: " + newer.ToString() + " at " +
                             cacheFolder().string() + " is valid."));
    // An invalid version at the head makes the pack count as not cached, although two valid ones
    // lie behind it.
    EXPECT_FALSE(manager->IsBundleInCache(Listed("scene1")));

    // Download and not Fetch, because the clean-up has to be visible before any frame has run.
    auto out = Download(Listed("scene1"));
    // Done at once, before the request's routine has waited a frame.
    EXPECT_EQ(Caching::GetCachedVersions("scene1"), (std::vector<Hash128>{newer, older}));
    EXPECT_TRUE(log.Contains(kPrefix + "Attempting to clean up cached versions for: scene1"));
    EXPECT_EQ(log.Count(kPrefix + "-- Deleting "), 1);
    EXPECT_TRUE(log.Contains(kPrefix + "-- Deleting " + zero.ToString()));
    ASSERT_TRUE(RunNet([&] { return out->done(); }));
    // The downloaded version is the newest and has therefore moved to the head, in front of the
    // two made by hand.
    EXPECT_EQ(manager->HashForCachedBundle("scene1"), hashes["scene1"]);

    // An invalid version behind a valid one stays.
    StoreFake("menu", zero, -10);
    // The valid version is newer here and stands at the head, so the clean-up stops at once and
    // does not reach the invalid one.
    StoreFake("menu", newer, 0);
    log.Clear();
    bool finished = false;
    // The progress and location callbacks may be null. The completion callback writes to a local,
    // so the test waits for it at the end.
    manager->DownloadAssetBundle(BundleInfo("menu", std::nullopt, std::nullopt), nullptr, nullptr,
                                 [&](auto, auto) { finished = true; });
    EXPECT_EQ(Caching::GetCachedVersions("menu"), (std::vector<Hash128>{newer, zero}));
    EXPECT_EQ(log.Count("-- Deleting"), 0);
    EXPECT_TRUE(RunNet([&] { return finished; }));
}

TEST_F(BundleManagerTest, ClearCacheRemovesEveryVersion) {
    Fetch(Listed("scene1"));
    Fetch(Listed("menu"));
    ASSERT_TRUE(manager->IsBundleInCache(Listed("menu")));
    // The packs were not unloaded after fetching, and clearing is still expected to succeed.
    manager->ClearCache();
    EXPECT_TRUE(Caching::GetCachedVersions("scene1").empty());
    EXPECT_TRUE(Caching::GetCachedVersions("menu").empty());
    EXPECT_FALSE(log.Contains("Failed to clear cache"));
    EXPECT_EQ(manager->HashForCachedBundle("scene1"), Hash128());
}

TEST_F(BundleManagerTest, SceneFilesNameTheManagerAndItsSettings) {
    // Scene files name components by type, so the type has to be registered before the objects are
    // loaded.
    RegisterBundleTypes();
    PrefabLoadResult built = LoadObjects(Json::parse(R"({"objects": [{"id": 1, "name": "Services",
        "components": [{"type": "BundleManager", "fields": {"validateCacheOnStart": false,
        "logLevel": 1}}]}]})"));
    ASSERT_EQ(built.error, "");
    auto* loaded = built.roots.at(0)->GetComponent<BundleManager>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->validateCacheOnStart);
    // The file stores the level as the number 1. Renumbering the enum would silently change what
    // existing scene files mean.
    EXPECT_EQ(loaded->logLevel, BundleManager::LogLevel::Debug);
}

}  // namespace

// The card shows this progress: after a cut it starts from the bytes already there, and only
// the rest is asked for.
TEST_F(BundleManagerTest, ADownloadCutEarlierReportsProgressFromTheBytesAlreadyThere) {
    const std::uint64_t size = fs::file_size(served / "scene1");
    // Integer arithmetic, multiplied before dividing so the fraction is not lost. A pack of 20200
    // bytes is cut at 18180, which is nine tenths.
    const std::uint64_t cut = size * 9 / 10;
    // The fault covers one request, so the second one is served normally.
    server.SetBehaviour("/scene1", Serve::DropAfter(cut).ForRequests(1));
    auto cutOff = Fetch(Listed("scene1"));
    ASSERT_TRUE(cutOff->error);
    ASSERT_FALSE(cutOff->progress.empty());
    // A fresh download starts low. This is the contrast to the resumed one, whose first report
    // must already be near 0.9.
    EXPECT_LT(cutOff->progress.front(), 0.5f);

    auto resumed = Fetch(Listed("scene1"));
    EXPECT_FALSE(resumed->error) << resumed->error.value_or("");
    EXPECT_EQ(Marker(resumed->bundle), "one");
    ASSERT_FALSE(resumed->progress.empty());
    // The first report may come late on a busy machine (even at the end), never below the cut.
    EXPECT_GE(resumed->progress.front(), 0.89f);
    // Progress may stand still but not fall back, which it would if the count restarted from the
    // new request's own bytes.
    EXPECT_TRUE(std::is_sorted(resumed->progress.begin(), resumed->progress.end()));
    const auto asked = server.RequestsFor("/scene1");
    ASSERT_EQ(asked.size(), 2u);
    // The range starts at the first missing byte: with 18180 bytes present, offsets 0 to 18179 are
    // there and the request begins at 18180.
    EXPECT_EQ(asked[1].Header("Range"), "bytes=" + std::to_string(cut) + "-");
    // Just the rest was sent, 2020 of 20200 bytes in that example, so nothing was transferred
    // twice.
    EXPECT_EQ(asked[1].bodyBytes, size - cut);
}

namespace {
// An entry that loads at once and finishes later, as a sound decoded on a worker does.
class LateAsset final : public Asset {
public:
    // Empty means that finishing succeeds; any other text is reported as the error.
    std::string fault;
    std::string FinishLoading() const override { return fault; }
};
}  // namespace

// A pack is whole only once its late entries have finished: one whose body turns out broken
// makes the pack bad, though its entry loaded.
TEST(BundleCheck, AnEntryThatFailsToFinishLoadingMakesThePackBad) {
    // This loader accepts every body and leaves its error text untouched. A broken body is merely
    // noted in the asset and comes to light when FinishLoading() is asked.
    AssetLoaders::Register<LateAsset>(
        [](std::span<const std::uint8_t> bytes, const std::string& path, std::string&) {
            auto asset = std::make_shared<LateAsset>();
            if (std::string(bytes.begin(), bytes.end()) == "broken")
                asset->fault = "late asset '" + path + "': its body is broken";
            return asset;
        });
    // Ties the file ending to the type, so that sound.late in the packs below is loaded as a
    // LateAsset.
    PackAssetTypes::Register<LateAsset>({".late"});
    for (const auto& [body, fault] :
         {std::pair<std::string, std::string>{"whole", ""}, {"broken", "its body is broken"}}) {
        PackWriter writer("late");
        ASSERT_TRUE(writer.Add("sound.late", body));
        auto pack = AssetBundle::LoadFromMemory("late", *writer.Write());
        // Opening succeeds for the broken body too, which leaves the check as the one place that
        // can find the fault.
        ASSERT_TRUE(pack) << pack.error();
        const std::string found = BundleManager::CheckBundle(**pack);
        if (fault.empty()) {
            EXPECT_EQ(found, "");
        } else {
            // Searches for the text inside the result, since the message also names the asset and
            // the check may add words of its own.
            EXPECT_NE(found.find(fault), std::string::npos) << found;
        }
        (*pack)->Unload(true);
    }
}
