/*
 * Exercises downloading asset packs over HTTP, with a version hash or without one, against a local
 * server told to misbehave. A test publishes a pack into a served folder, sends a request, pumps
 * frames until it is done, then checks three places: the request's own result, the cache folder on
 * disk and the server's request log. Loaded packs and the registered cache are process-wide state,
 * so the fixture clears them around each test. A partial download counts as resumable while it
 * lies in the incoming folder as a pair of files, the bytes and the server's validator for them.
 */
#include "platform/assets/WebRequestAssetBundle.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/Caching.h"
#include "platform/assets/PackWriter.h"
#include "platform/assets/TextAsset.h"
#include "tests/platform/assets/TestFiles.h"
#include "tests/support/EngineFixture.h"
#include "tools/testserver/NginxServer.h"
#include "tools/testserver/TestServer.h"

using namespace assets_test;
using Serve = TestServer::Behaviour;
namespace fs = std::filesystem;

namespace {

// Builds a pack in memory whose `marker.txt` identifies it once loaded. Pseudo-random noise hardly
// compresses, so `noise` acts as a lower bound, near enough, on the pack's size; tests that cut or
// stall a transfer at a byte offset depend on that.
std::vector<std::uint8_t> PackBytes(std::string_view marker, std::size_t noise = 0) {
    PackWriter writer("p");
    EXPECT_TRUE(writer.Add("marker.txt", marker));
    if (noise > 0) {
        EXPECT_TRUE(writer.Add("noise.png", NoiseBytes(noise, 3)));
    }
    return *writer.Write();
}

// Counts regular files at any depth; directories add nothing. A missing folder counts as 0,
// because the iterator would throw on it.
std::size_t FilesUnder(const fs::path& folder) {
    std::size_t count = 0;
    if (!fs::exists(folder)) return 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        count += entry.is_regular_file();
    }
    return count;
}

// The files of a cache folder outside its incoming folder: what is stored.
std::size_t StoredFilesUnder(const fs::path& folder) {
    // `folder` has to be the cache root, since the incoming folder is looked up directly beneath
    // it. The unsigned subtraction cannot wrap there: the second count is a subset of the first,
    // so 3 files with 2 of them incoming give 1.
    return FilesUnder(folder) - FilesUnder(folder / Caching::kIncomingFolderName);
}

// Gives each test its own served folder, cache folder and running server. The helpers below tie a
// published file, its version and the request for it together.
class WebRequestAssetBundleTest : public EngineFixture {
protected:
    void SetUp() override {
        // Caches registered earlier in the process would otherwise still be known, and the one
        // added here might not be the sole one. The folder is created before it is registered.
        detail::CachingTestHooks::Reset();
        fs::create_directories(cacheFolder);
        ASSERT_TRUE(Caching::SetCurrentCacheForWriting(Caching::AddCache(cacheFolder.string())));
        ASSERT_TRUE(server.Start()) << server.error();
    }
    void TearDown() override {
        // The server stops before the process-wide state is cleared, and packs a test left loaded
        // are dropped so that their names are free for the next test.
        server.Stop();
        AssetBundle::UnloadAllAssetBundles(false);
        detail::CachingTestHooks::Reset();
    }

    // Requests advance while frames run, so waiting means pumping the loop until the request
    // reports done. Callers assert on the returned bool, because checks on an unfinished request
    // would mean nothing.
    bool RunUntilDone(const WebRequestAssetBundle& request) {
        return RunNet([&] { return request.isDone(); });
    }

    // Serves `bytes` as the pack `name` and gives their version.
    Hash128 Publish(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // Publishing under a name already in use replaces the file, and the returned hash covers
        // exactly the bytes written. Two different packs under one name therefore have two
        // versions at the same URL.
        WriteFile(served / name, bytes);
        return Hash128::Compute(bytes);
    }

    // A null bundle or a missing asset gives an empty string, so a failed load shows up as a
    // failed comparison instead of a crash.
    std::string TextOf(const std::shared_ptr<AssetBundle>& bundle) {
        auto text = bundle ? bundle->LoadAsset<TextAsset>("marker") : nullptr;
        return text ? text->text : "";
    }

    fs::path Incoming() const { return cacheFolder / Caching::kIncomingFolderName; }
    // The incoming folder must exist already, even before a test's first request, because the
    // iterator throws on a missing one. The loop goes one level deep.
    void ClearIncoming() const {
        for (const auto& entry : fs::directory_iterator(Incoming())) fs::remove(entry.path());
    }

    // Declaration order matters here: both paths are built from `root`, and the server from
    // `served`. Destruction runs the other way, so the server is gone before the folder is
    // removed.
    TempFolder root;
    fs::path served = root / "served";
    fs::path cacheFolder = root / "cache";
    TestServer server{{served}};
};

// Follows one version through both routes: the first request downloads and stores it, the second
// gets the same pack with no further entry in the server's log.
TEST_F(WebRequestAssetBundleTest, VersionedPackIsCachedThenAnsweredFromTheCache) {
    const Hash128 version = Publish("scene1", PackBytes("one"));
    {
        auto request = WebRequestAssetBundle::GetAssetBundle(server.Url("scene1"), version);
        request.SetRequestHeader("User-Agent", "tester");
        int completions = 0;
        // The callback holds `completions` by reference, so the counter has to live as long as the
        // request may call back.
        request.SetCompletedCallback([&](const WebRequestAssetBundle& r) {
            ++completions;
            EXPECT_TRUE(r.isDone());
        });
        request.Send();
        ASSERT_TRUE(RunUntilDone(request));
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(request.error(), "");
        EXPECT_EQ(request.responseCode(), 200);
        EXPECT_FALSE(request.fromCache());
        EXPECT_EQ(request.downloadProgress(), 1.0f);
        // Loaded when taken, not before.
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
        auto bundle = request.assetBundle();
        EXPECT_EQ(bundle->name(), "scene1");
        // Taking the bundle twice gives the same object; a second load would collide with the
        // pack's own name.
        EXPECT_EQ(request.assetBundle(), bundle);
        EXPECT_EQ(TextOf(bundle), "one");
        // The name has to be free again before the cached request below takes its bundle, since a
        // pack cannot be loaded while another of that name is.
        bundle->Unload(false);
    }
    ASSERT_EQ(server.RequestsFor("/scene1").size(), 1u);
    EXPECT_EQ(server.RequestsFor("/scene1")[0].Header("User-Agent"), "tester");
    EXPECT_EQ(Caching::GetCachedVersions("scene1"), std::vector<Hash128>{version});
    // A committed download leaves neither its bytes nor a validator in the incoming folder.
    EXPECT_EQ(FilesUnder(cacheFolder / Caching::kIncomingFolderName), 0u);

    auto cached = WebRequestAssetBundle::GetAssetBundle(server.Url("scene1"), version);
    cached.Send();
    EXPECT_FALSE(cached.isDone());  // answered by the frame loop, not by Send
    RunFrames(1);
    ASSERT_TRUE(cached.isDone());
    EXPECT_TRUE(cached.fromCache());
    EXPECT_EQ(cached.error(), "");
    EXPECT_EQ(TextOf(cached.assetBundle()), "one");
    // Still the single request from the first download, which shows that the cached answer did not
    // touch the network.
    EXPECT_EQ(server.RequestsFor("/scene1").size(), 1u);
}

TEST_F(WebRequestAssetBundleTest, PlainPackLoadsFromMemoryAndCachesNothing) {
    Publish("Linux", PackBytes("manifest"));
    auto first = WebRequestAssetBundle::GetAssetBundle(server.Url("Linux"));
    // The query string makes a different URL but not a different pack name: both requests stand
    // for `Linux`, which is why the second cannot be taken while the first is loaded.
    auto second = WebRequestAssetBundle::GetAssetBundle(server.Url("Linux?x=1"));
    first.Send();
    second.Send();
    ASSERT_TRUE(RunUntilDone(first));
    ASSERT_TRUE(RunUntilDone(second));
    EXPECT_EQ(first.error(), "");
    EXPECT_EQ(second.error(), "");

    // Both finished side by side; taking one at a time works, taking both at once does not.
    auto pack = first.assetBundle();
    EXPECT_EQ(TextOf(pack), "manifest");
    // The download itself succeeded, as the empty error above shows. The name clash arises on
    // taking the bundle, and the error is set at that point.
    EXPECT_EQ(second.assetBundle(), nullptr);
    EXPECT_NE(second.error().find("a pack of that name is loaded already"), std::string::npos);
    EXPECT_EQ(Caching::GetCachedVersions("Linux"), std::vector<Hash128>{});
    EXPECT_EQ(FilesUnder(cacheFolder), 0u);

    // A default-constructed hash behaves like no version at all: the pack loads from memory and
    // the cache folder stays empty.
    auto third = WebRequestAssetBundle::GetAssetBundle(server.Url("Linux"), Hash128());
    third.Send();
    ASSERT_TRUE(RunUntilDone(third));
    // The third request was downloaded while `pack` was still loaded, which is allowed. Unloading
    // has to come before its bundle is taken.
    pack->Unload(false);
    EXPECT_EQ(TextOf(third.assetBundle()), "manifest");
    EXPECT_EQ(FilesUnder(cacheFolder), 0u);
}

// Without a version the pack is held in memory: only a small one is taken.
TEST_F(WebRequestAssetBundleTest, APlainPackOverTheInMemoryLimitFails) {
    // One byte over the limit is the smallest body that must be refused.
    server.SetBehaviour("/Linux", Serve::Generated(WebRequestAssetBundle::kMaxInMemoryBytes + 1));
    auto request = WebRequestAssetBundle::GetAssetBundle(server.Url("Linux"));
    request.Send();
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_NE(request.error().find("larger than the limit of " +
                                   std::to_string(WebRequestAssetBundle::kMaxInMemoryBytes)),
              std::string::npos)
        << request.error();
    EXPECT_EQ(request.assetBundle(), nullptr);
}

// Runs one versioned request per fault and expects the same outcome each time: one callback, an
// error, no bundle and nothing stored. What differs is whether a resumable partial file remains.
TEST_F(WebRequestAssetBundleTest, FaultsFailCleanlyAndCacheNothing) {
    const auto good = PackBytes("good", 64 * 1024);
    const Hash128 version = Publish("scene2", good);
    struct Case {
        const char* what;
        Serve behaviour;
        std::string error;
        long code;
        bool partialKept;  // bytes of the pack, with the server's validator for them
    };
    // A cut transfer still reports 200, because the status line arrived before the connection
    // dropped. Its bytes are kept if a validator came with them; without one, a later request
    // could not tell whether they still belong to the served file. A body that arrived complete
    // but has the wrong hash is thrown away, as continuing it could not help.
    const Case cases[] = {
        {"missing", Serve::Status(404), "HTTP/1.1 404 Not Found", 404, false},
        {"truncated", Serve::DropAfter(good.size() / 2), "transfer closed with", 200, true},
        {"truncated without length", Serve::DropAfter(good.size() / 2).WithoutLength(),
         "transfer closed with outstanding read data", 200, true},
        {"truncated without validators", Serve::DropAfter(good.size() / 2).WithoutValidators(),
         "transfer closed with", 200, false},
        {"other bytes", Serve::Text("definitely not the pack"),
         "pack 'scene2': the downloaded bytes (23) are version " +
             Hash128::Compute(std::string_view("definitely not the pack")).ToString() +
             ", not the requested version " + version.ToString() + "; nothing was cached",
         200, false},
        {"empty", Serve::EmptyBody(), "the downloaded bytes (0)", 200, false},
    };
    for (const Case& c : cases) {
        // A partial file kept by the previous case would turn this request into a resume and
        // change the answer under test.
        ClearIncoming();
        server.SetBehaviour("/scene2", c.behaviour);
        auto request = WebRequestAssetBundle::GetAssetBundle(server.Url("scene2"), version);
        int completions = 0;
        request.SetCompletedCallback([&](const WebRequestAssetBundle&) { ++completions; });
        request.Send();
        ASSERT_TRUE(RunUntilDone(request)) << c.what;
        // Two more frames after completion give a repeated callback the chance to show itself in
        // the count.
        RunFrames(2);
        EXPECT_EQ(completions, 1) << c.what;
        EXPECT_NE(request.error(), "") << c.what;
        EXPECT_NE(request.error().find(c.error), std::string::npos)
            << c.what << ": " << request.error();
        EXPECT_EQ(request.responseCode(), c.code) << c.what;
        EXPECT_EQ(request.assetBundle(), nullptr) << c.what;
        EXPECT_TRUE(Caching::GetCachedVersions("scene2").empty()) << c.what;
        EXPECT_EQ(StoredFilesUnder(cacheFolder), 0u) << c.what;
        // Two files are the partial bytes and their validator; no state with just one of them is
        // accepted.
        EXPECT_EQ(FilesUnder(Incoming()), c.partialKept ? 2u : 0u) << c.what;
    }
    // And the real thing afterwards goes in.
    server.ClearBehaviours();
    auto request = WebRequestAssetBundle::GetAssetBundle(server.Url("scene2"), version);
    request.Send();
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(TextOf(request.assetBundle()), "good");
}

// However a download of a newer version ends, the version stored before stays whole and usable,
// nothing of the new one is stored, and no temporary file is left; only a resumable partial
// file (bytes with the server's validator for them) may stay for the next attempt.
TEST_F(WebRequestAssetBundleTest, FailedDownloadsLeaveTheStoredVersionWhole) {
    const auto old = PackBytes("old", 16 * 1024);
    const Hash128 oldVersion = Publish("scene2", old);
    {
        auto first = WebRequestAssetBundle::GetAssetBundle(server.Url("scene2"), oldVersion);
        first.Send();
        ASSERT_TRUE(RunUntilDone(first));
        ASSERT_EQ(first.error(), "");
    }
    // Taken while the old version is the one stored, so that the file's bytes can be compared
    // again after each failure.
    const fs::path oldFile = *Caching::PathForVersion("scene2", oldVersion);
    const auto fresh = PackBytes("new", 256 * 1024);
    const Hash128 newVersion = Publish("scene2", fresh);
    auto damaged = fresh;
    // Flipping one bit in the middle keeps the length the same, so the hash is what has to catch
    // the damage.
    damaged[fresh.size() / 2] ^= 0x01;

    // How a case finishes: `Answer` lets the request run to its end, `Abort` cancels it in flight,
    // and `Drop` destroys it in flight by leaving the scope, so there is no final error to check.
    enum class End { Answer, Abort, Drop };
    struct Case {
        const char* what;
        Serve behaviour;
        End end;
        std::string error;
        std::size_t left;  // files in the incoming folder afterwards
        rlim_t fileLimit = RLIM_INFINITY;
    };
    // The two cancelled cases differ in the validator alone, and so in whether 0 or 2 files stay
    // behind. A failed write leaves nothing, although that server answer is an ordinary one.
    const Case cases[] = {
        {"HTTP error", Serve::Status(500), End::Answer, "500", 0},
        {"bad checksum", Serve::Text(std::string(damaged.begin(), damaged.end())), End::Answer,
         "not the requested version " + newVersion.ToString(), 0},
        {"cancelled", Serve::StallAfter(1000).WithoutValidators(), End::Abort, "Request aborted",
         0},
        {"cancelled, resumable", Serve::StallAfter(1000), End::Abort, "Request aborted", 2},
        {"dropped", Serve::StallAfter(1000).WithoutValidators(), End::Drop, "", 0},
        // Writes past this offset fail as on a full disk.
        {"disk full", Serve{}, End::Answer, "Cannot write file", 0, 64 * 1024},
    };
    for (const Case& c : cases) {
        ClearIncoming();
        server.SetBehaviour("/scene2", c.behaviour);
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        // Exceeding the file size limit raises SIGXFSZ, whose default action ends the process.
        // With the signal ignored, the write returns an error instead, which the download can
        // report.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        // Only the soft limit is lowered, so it can be raised again without privileges, and it is
        // capped by the hard limit because `setrlimit` rejects a soft limit above that. With 64
        // KiB allowed and more than 256 KiB to store, the write fails partway.
        limited.rlim_cur = std::min(c.fileLimit, before.rlim_max);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        {
            auto request = WebRequestAssetBundle::GetAssetBundle(server.Url("scene2"), newVersion);
            request.Send();
            if (c.end != End::Answer) {
                // Waits until the server has stalled, so that the abort or drop hits a transfer
                // with bytes on disk. The bound of 200000 rounds, at least 40 seconds of sleeping,
                // makes a dead transfer fail the assertion below instead of hanging.
                for (int i = 0; i < 200000 && request.downloadedBytes() < 1000; ++i) {
                    RunFrames(1);
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                ASSERT_EQ(request.downloadedBytes(), 1000u) << c.what;
            }
            if (c.end == End::Abort) request.Abort();
            if (c.end != End::Drop) {
                ASSERT_TRUE(RunUntilDone(request)) << c.what;
                EXPECT_NE(request.error().find(c.error), std::string::npos)
                    << c.what << ": " << request.error();
                EXPECT_EQ(request.assetBundle(), nullptr) << c.what;
            }
        }
        // The frame loop gets two turns after the request is gone, before the files are counted.
        RunFrames(2);
        // The limit applies to the whole process, so it is put back before the checks and before
        // the next case.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
        std::signal(SIGXFSZ, oldSignal);

        EXPECT_EQ(Caching::GetCachedVersions("scene2"), std::vector<Hash128>{oldVersion}) << c.what;
        EXPECT_EQ(ReadFile(oldFile), old) << c.what;
        EXPECT_FALSE(Caching::PathForVersion("scene2", newVersion)) << c.what;
        EXPECT_EQ(FilesUnder(Incoming()), c.left) << c.what;
        if (c.left > 0) {
            EXPECT_TRUE(fs::exists(Incoming() / ("scene2-" + newVersion.ToString() + ".partial")))
                << c.what;
        }
    }
    // The old version still answers, from the cache.
    server.ClearBehaviours();
    // The server now offers the newer pack at this URL, so the old text can come from the cache
    // alone.
    auto cached = WebRequestAssetBundle::GetAssetBundle(server.Url("scene2"), oldVersion);
    cached.Send();
    ASSERT_TRUE(RunUntilDone(cached));
    EXPECT_TRUE(cached.fromCache());
    EXPECT_EQ(TextOf(cached.assetBundle()), "old");
}

// The hash of the junk is the version asked for, so it passes the version check and fails later,
// when it is examined as a zip. The versioned route has stored it by then and has to remove it
// again.
TEST_F(WebRequestAssetBundleTest, BytesOfTheRightVersionThatAreNoPackFailPlainOrVersioned) {
    const std::vector<std::uint8_t> junk = Bytes("not a zip at all");
    const Hash128 version = Publish("scene3", junk);
    auto plain = WebRequestAssetBundle::GetAssetBundle(server.Url("scene3"));
    auto versioned = WebRequestAssetBundle::GetAssetBundle(server.Url("scene3"), version);
    plain.Send();
    versioned.Send();
    ASSERT_TRUE(RunUntilDone(plain));
    ASSERT_TRUE(RunUntilDone(versioned));
    // Neither request has been asked for its bundle: the archive is checked before the request
    // counts as done.
    EXPECT_NE(plain.error().find("pack 'scene3': is not a valid zip archive"), std::string::npos)
        << plain.error();
    EXPECT_NE(versioned.error().find("was removed from the cache"), std::string::npos)
        << versioned.error();
    EXPECT_TRUE(Caching::GetCachedVersions("scene3").empty());
    EXPECT_EQ(FilesUnder(cacheFolder), 0u);
}

// Walks one version through an abort, a destroyed request, a successful fetch and an aborted cache
// answer, in that order. Each step starts from the files the one before it left.
TEST_F(WebRequestAssetBundleTest, AbortAndDestroyCacheNothingAndKeepWhatCameForLater) {
    const Hash128 version = Publish("scene4", PackBytes("four", 32 * 1024));
    server.SetBehaviour("/scene4", Serve::StallAfter(1000));
    auto aborted = WebRequestAssetBundle::GetAssetBundle(server.Url("scene4"), version);
    aborted.Send();
    for (int i = 0; i < 200000 && aborted.downloadedBytes() < 1000; ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_GT(aborted.downloadProgress(), 0.0f);
    aborted.Abort();
    ASSERT_TRUE(RunUntilDone(aborted));
    EXPECT_EQ(aborted.error(), "Request aborted");

    EXPECT_EQ(StoredFilesUnder(cacheFolder), 0u);
    EXPECT_EQ(fs::file_size(Incoming() / ("scene4-" + version.ToString() + ".partial")), 1000u);

    // Declared outside the scope because the callback writes to it, and the check below reads it
    // after the request is destroyed.
    bool called = false;
    {
        auto dropped = WebRequestAssetBundle::GetAssetBundle(server.Url("scene4"), version);
        dropped.SetCompletedCallback([&](const WebRequestAssetBundle&) { called = true; });
        dropped.Send();
        // Enough frames to get the request going, while the stalling server keeps it from
        // finishing; the scope then destroys it in flight.
        RunFrames(3);
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(StoredFilesUnder(cacheFolder), 0u);

    // The next request commits the whole pack (going on from what the earlier ones left, or,
    // while the dropped one's transfer still winds down, on a file of its own).
    server.ClearBehaviours();
    auto fetched = WebRequestAssetBundle::GetAssetBundle(server.Url("scene4"), version);
    fetched.Send();
    ASSERT_TRUE(RunUntilDone(fetched));
    EXPECT_EQ(fetched.error(), "");
    EXPECT_EQ(TextOf(fetched.assetBundle()), "four");
    EXPECT_EQ(Caching::GetCachedVersions("scene4"), std::vector<Hash128>{version});

    // A cache answer can be aborted too, before its frame comes.
    auto cached = WebRequestAssetBundle::GetAssetBundle(server.Url("scene4"), version);
    cached.Send();
    // The cached answer is delivered by the next frame, so an abort between `Send` and that frame
    // still wins, and the request ends with the abort error although the pack is stored.
    cached.Abort();
    RunFrames(1);
    EXPECT_TRUE(cached.isDone());
    EXPECT_EQ(cached.error(), "Request aborted");
}

TEST_F(WebRequestAssetBundleTest, VersionedRequestsNeedACacheAndAUsableName) {
    const Hash128 version = Publish("scene5", PackBytes("five"));
    // The trailing slash leaves nothing after the last separator, so the pack name taken from the
    // URL is empty and cannot name a cache entry.
    auto badName = WebRequestAssetBundle::GetAssetBundle(server.Url("scene5/"), version);
    int completions = 0;
    badName.SetCompletedCallback([&](const WebRequestAssetBundle&) { ++completions; });
    badName.Send();
    // Refused at once; the callback still comes from the frame loop.
    ASSERT_TRUE(badName.isDone());
    EXPECT_EQ(badName.error(), "pack name '' is empty");
    // A caller may set up state after `Send` returns, so even an immediate refusal must not call
    // back from inside it.
    EXPECT_EQ(completions, 0);
    RunFrames(2);
    EXPECT_EQ(completions, 1);

    // With no version given, this request needs no cache; it is the URL itself that is refused,
    // again within `Send`.
    auto malformed = WebRequestAssetBundle::GetAssetBundle("nota://url/scene5");
    malformed.Send();
    EXPECT_TRUE(malformed.isDone());
    EXPECT_NE(malformed.error(), "");

    // Forgets the cache registered in `SetUp`, so the usable name and valid version below meet a
    // process without a cache.
    detail::CachingTestHooks::Reset();
    auto noCache = WebRequestAssetBundle::GetAssetBundle(server.Url("scene5"), version);
    noCache.Send();
    RunFrames(1);
    ASSERT_TRUE(noCache.isDone());
    EXPECT_EQ(noCache.error(), "pack 'scene5': there is no valid cache for writing");
    // The missing cache is noticed before anything is sent, so no download is wasted on bytes that
    // could not be stored.
    EXPECT_TRUE(server.RequestsFor("/scene5").empty());
}

}  // namespace

// Looks at the disk in the middle of a transfer, held still by a server that stalls after 20000
// bytes, and again after the abort.
TEST_F(WebRequestAssetBundleTest, DownloadStreamsIntoTheReservedFileItself) {
    const auto bytes = PackBytes("streamed", 64 * 1024);
    const Hash128 version = Publish("scene1", bytes);
    server.SetBehaviour("/scene1", Serve::StallAfter(20000));
    auto request = WebRequestAssetBundle::GetAssetBundle(server.Url("scene1"), version);
    request.Send();
    const fs::path incoming = cacheFolder / Caching::kIncomingFolderName;
    auto incomingFiles = [&] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(incoming)) files.push_back(entry.path());
        return files;
    };
    // Bounded like the other waits: if the bytes never arrive, the size checks below fail.
    for (int i = 0; i < 20000 && request.downloadedBytes() < 20000; ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // One file named for the pack and its version, holding what arrived, and the server's
    // validator beside it: no second name for the bytes.
    const auto files = incomingFiles();
    ASSERT_EQ(files.size(), 2u);
    const fs::path partial = incoming / ("scene1-" + version.ToString() + ".partial");
    EXPECT_EQ(fs::file_size(partial), 20000u);
    EXPECT_TRUE(fs::exists(partial.string() + ".validator"));
    request.Abort();
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_TRUE(Caching::GetCachedVersions("scene1").empty());
    EXPECT_EQ(StoredFilesUnder(cacheFolder), 0u);
    // Aborting neither trims nor removes the partial file, so a later request can go on from byte
    // 20000.
    EXPECT_EQ(fs::file_size(partial), 20000u);
}

namespace {

// What the server that answers the next attempt saw: the range asked, the answer, its body.
struct Answered {
    // Both servers' logs are brought into this one shape, so the resume tests can check either
    // with the same expectations.
    std::string range;
    std::string ifRange;
    int status = 0;
    std::uint64_t bodyBytes = 0;
};

// The test server cuts the first attempt; the next goes to the test server or to nginx over
// the same folder (whose validators for a file are the same).
class Resuming : public WebRequestAssetBundleTest, public ::testing::WithParamInterface<bool> {
protected:
    // The base part runs first, since it starts the test server that cuts the first attempt in
    // both variants. A skip leaves this function and bypasses the test body, but `TearDown` still
    // runs, so `nginx.Stop` is also called on an nginx that was never started.
    void SetUp() override {
        WebRequestAssetBundleTest::SetUp();
        if (UsesNginx()) {
            if (NginxServer::Binary().empty()) GTEST_SKIP() << "nginx is not installed";
            ASSERT_TRUE(nginx.Start()) << nginx.error();
        }
    }
    void TearDown() override {
        nginx.Stop();
        WebRequestAssetBundleTest::TearDown();
    }
    bool UsesNginx() const { return GetParam(); }
    std::string ResumeUrl(const std::string& name) const {
        // The name is appended directly, so nginx's base URL has to end with a slash.
        return UsesNginx() ? nginx.baseUrl() + name : server.Url(name);
    }
    // The answers to the attempt after the cut; `count` of them are awaited from nginx's log.
    std::vector<Answered> AnswersFor(const std::string& name, std::size_t count = 1) const {
        std::vector<Answered> answers;
        if (UsesNginx()) {
            for (const auto& a : nginx.AwaitAccesses("/" + name, count))
                answers.push_back({a.range, a.ifRange, a.status, a.bodyBytes});
        } else {
            for (const auto& r : server.RequestsFor("/" + name))
                answers.push_back({r.Header("Range"), r.Header("If-Range"), r.status, r.bodyBytes});
            // The test server logged both attempts, the cut one first. nginx saw the second alone,
            // so its list needs no such step.
            answers.erase(answers.begin());  // the cut attempt
        }
        return answers;
    }

    // Serves a pack and cuts its first download at nine tenths: the bytes and the cut.
    std::pair<std::vector<std::uint8_t>, std::uint64_t> CutAtNineTenths(Hash128& version) {
        auto bytes = PackBytes("resumed", 200 * 1024);
        version = Publish("scene1", bytes);
        // Multiplying before dividing keeps the integer arithmetic exact up to the final rounding
        // down: 205003 bytes give a cut at 184502.
        const std::uint64_t cut = bytes.size() * 9 / 10;
        // The cut applies to one request, so when the test server also handles the second attempt
        // it serves the pack normally.
        server.SetBehaviour("/scene1", Serve::DropAfter(cut).ForRequests(1));
        auto first = WebRequestAssetBundle::GetAssetBundle(server.Url("scene1"), version);
        first.Send();
        EXPECT_TRUE(RunUntilDone(first));
        EXPECT_NE(first.error(), "");
        EXPECT_EQ(fs::file_size(Incoming() / ("scene1-" + version.ToString() + ".partial")), cut);
        return {bytes, cut};
    }

    // Serves the same folder as the test server. Base members are built before this one, so
    // `served` is ready here.
    NginxServer nginx{served, KESTRANI_NGINX_SITE};
};

TEST_P(Resuming, ACutDownloadGoesOnFromWhereItStoppedAndOnlyTheRestIsSent) {
    Hash128 version;
    const auto [bytes, cut] = CutAtNineTenths(version);
    EXPECT_TRUE(Caching::GetCachedVersions("scene1").empty());

    auto second = WebRequestAssetBundle::GetAssetBundle(ResumeUrl("scene1"), version);
    second.Send();
    // The progress starts from the bytes already there (the transfer runs on its own thread, so
    // on a fast server the rest may have come in already).
    EXPECT_GE(second.downloadProgress(), 0.89);
    ASSERT_TRUE(RunUntilDone(second));
    EXPECT_EQ(second.error(), "");
    EXPECT_EQ(second.responseCode(), 206);
    EXPECT_EQ(TextOf(second.assetBundle()), "resumed");
    EXPECT_EQ(Caching::GetCachedVersions("scene1"), std::vector<Hash128>{version});
    // The stored file was joined from two transfers, so hashing it shows that no byte was lost,
    // repeated or misplaced at the seam.
    EXPECT_EQ(*Hash128::ComputeFile(*Caching::PathForVersion("scene1", version)), version);
    EXPECT_EQ(FilesUnder(Incoming()), 0u);

    const auto answers = AnswersFor("scene1");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].range, "bytes=" + std::to_string(cut) + "-");
    // A weak ETag begins with `W/`, a strong one with the quote itself. `If-Range` requires a
    // strong one, because joining byte ranges needs identical bytes.
    EXPECT_EQ(answers[0].ifRange.front(), '"') << "the strong ETag";
    EXPECT_EQ(answers[0].status, 206);
    // For a pack of 205003 bytes cut at 184502, the second body is 20501 bytes.
    EXPECT_EQ(answers[0].bodyBytes, bytes.size() - cut);
}

TEST_P(Resuming, AFileChangedOnTheServerStartsOverFromZero) {
    Hash128 version;
    const auto [bytes, cut] = CutAtNineTenths(version);
    // Published again: the same bytes under a new modification time, so a new validator.
    fs::last_write_time(served / "scene1",
                        fs::last_write_time(served / "scene1") + std::chrono::hours(1));

    // The client still asks for the rest, with the old validator in `If-Range`. It no longer
    // matches, so the server ignores the range and sends the whole file with 200, which must
    // replace the kept bytes and not be appended to them.
    auto second = WebRequestAssetBundle::GetAssetBundle(ResumeUrl("scene1"), version);
    second.Send();
    ASSERT_TRUE(RunUntilDone(second));
    EXPECT_EQ(second.error(), "");
    EXPECT_EQ(second.responseCode(), 200);
    EXPECT_EQ(TextOf(second.assetBundle()), "resumed");
    const auto answers = AnswersFor("scene1");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].range, "bytes=" + std::to_string(cut) + "-");
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].bodyBytes, bytes.size());
}

// The parameter picks the server for the second attempt, and the name generator makes it readable
// in the test names.
INSTANTIATE_TEST_SUITE_P(Servers, Resuming, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Nginx" : "TestServer"; });

// Plants a partial file and validator by hand, then checks how the request recovers from each
// mismatch with the server. The damaged case is the one that fails: its range is accepted, so the
// fault shows only in the hash of the joined bytes.
TEST_F(WebRequestAssetBundleTest, WhatCannotBeContinuedStartsCleanlyFromZero) {
    const auto bytes = PackBytes("again", 64 * 1024);
    const Hash128 version = Publish("scene2", bytes);
    const fs::path partial = Incoming() / ("scene2-" + version.ToString() + ".partial");
    const std::string etag = "\"fixed\"";
    auto corrupted = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30000);
    // Byte 100 lies inside the 30000 kept bytes, which the server does not send again, so the
    // download cannot repair it.
    corrupted[100] ^= 0xff;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> left;  // in the partial file, with `etag` beside it
        Serve behaviour;
        std::vector<int> statuses;  // of the requests made
        bool cached;
    };
    // With five bytes too many on disk, the range starts beyond the end of the file and the server
    // answers 416; the client then asks again from zero within the same request, hence two
    // statuses. In the other cases one request settles the matter.
    const Case cases[] = {
        {"server ignores ranges",
         std::vector(bytes.begin(), bytes.begin() + 30000),
         Serve{}.IgnoringRange().WithETag(etag),
         {200},
         true},
        {"range past the end",
         std::vector(bytes.size() + 5, std::uint8_t{7}),
         Serve{}.WithETag(etag),
         {416, 200},
         true},
        {"bytes damaged since", corrupted, Serve{}.WithETag(etag), {206}, false},
        {"another version",
         std::vector(bytes.begin(), bytes.begin() + 30000),
         Serve{}.WithETag("\"newer\""),
         {200},
         true},
    };
    for (const Case& c : cases) {
        // A version stored by the previous case would be answered from the cache, and the server
        // would see no request at all.
        Caching::ClearCache();
        ClearIncoming();
        // The checks below read entry 0 of the log, which has to be this case's first request.
        server.ClearRequests();
        WriteFile(partial, c.left);
        // The validator file records the full size beside the ETag. Without it the planted bytes
        // would not count as resumable, and no range would be asked for.
        ASSERT_TRUE(
            Caching::WritePartialValidator(partial.string() + ".validator", etag, bytes.size()));
        server.SetBehaviour("/scene2", c.behaviour);
        auto request = WebRequestAssetBundle::GetAssetBundle(server.Url("scene2"), version);
        request.Send();
        ASSERT_TRUE(RunUntilDone(request)) << c.what;
        std::vector<int> statuses;
        for (const auto& r : server.RequestsFor("/scene2")) statuses.push_back(r.status);
        EXPECT_EQ(statuses, c.statuses) << c.what;
        EXPECT_EQ(server.RequestsFor("/scene2")[0].Header("Range"),
                  "bytes=" + std::to_string(c.left.size()) + "-")
            << c.what;
        EXPECT_EQ(server.RequestsFor("/scene2")[0].Header("If-Range"), etag) << c.what;
        // Only a complete pack of the version asked for is ever cached.
        EXPECT_EQ(Caching::GetCachedVersions("scene2").size(), c.cached ? 1u : 0u) << c.what;
        EXPECT_EQ(request.error().empty(), c.cached) << c.what << ": " << request.error();
        if (!c.cached) {
            EXPECT_NE(request.error().find("nothing was cached"), std::string::npos) << c.what;
        }
        // Damaged bytes are removed too, so the next attempt starts from zero instead of failing
        // on them again.
        EXPECT_EQ(FilesUnder(Incoming()), 0u) << c.what;
    }
}

}  // namespace

namespace {

// Many phones' worth of requests for one version into one cache, overlapping: one writes the
// version's partial file, the others files of their own, and none may disturb another's bytes.
TEST_F(WebRequestAssetBundleTest, OverlappingRequestsForOneVersionEachCommitWholeBytes) {
    const auto bytes = PackBytes("shared", 48 * 1024);
    const Hash128 version = Publish("scene3", bytes);
    // The body goes out in 8 KiB pieces as the test releases them. With 48 KiB of noise the first
    // request cannot finish on the single piece allowed below, which holds it in flight while the
    // others start.
    server.SetBehaviour("/scene3", Serve::Paced(8 * 1024));
    std::vector<WebRequestAssetBundle> requests;
    requests.push_back(WebRequestAssetBundle::GetAssetBundle(server.Url("scene3"), version));
    requests.back().Send();
    server.AllowPieces(1);
    ASSERT_TRUE(RunNet([&] { return requests.front().downloadedBytes() >= 8u * 1024; }));
    // The bytes are there but not yet their validator (as in the moment between a 200's first
    // bytes and its validator file): the others must neither go on from them nor empty them.
    fs::remove(Incoming() / ("scene3-" + version.ToString() + ".partial.validator"));
    for (int i = 0; i < 3; ++i) {
        // Growing the vector may relocate requests that were already sent, so a request has to
        // keep working after it is moved.
        requests.push_back(WebRequestAssetBundle::GetAssetBundle(server.Url("scene3"), version));
        requests.back().Send();
    }
    server.AllowAllPieces();
    // All four must finish before any result is read, since they share one cache folder and one
    // stored version.
    for (auto& request : requests) ASSERT_TRUE(RunUntilDone(request));
    for (auto& request : requests) {
        EXPECT_EQ(request.error(), "");
        // They were all sent before the first could commit, so none may claim a cached answer.
        EXPECT_FALSE(request.fromCache());
    }
    // One bundle is taken, because the others carry the same pack name and could not be loaded
    // beside it.
    EXPECT_EQ(TextOf(requests.back().assetBundle()), "shared");
    EXPECT_EQ(*Hash128::ComputeFile(*Caching::PathForVersion("scene3", version)), version);
    EXPECT_EQ(FilesUnder(Incoming()), 0u);
}

}  // namespace
