/*
 * Exercises a cache of downloaded packs on disk, from storing and finding versions to clearing
 * them and recovering after a restart. A store begins with a file in the incoming folder, the
 * caller fills it, and Commit checks its hash before the pack appears under its name and version.
 * Lookups then go by name or web address. The cache list and the cache chosen for writing are
 * shared by the whole process, so the fixture resets them around each test and registers a fresh
 * folder.
 */
#include "platform/assets/Caching.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>

#include "platform/assets/PackWriter.h"
#include "tests/platform/assets/TestFiles.h"

using namespace assets_test;
namespace fs = std::filesystem;

namespace {

// Different markers give packs with different bytes and so different hashes, which lets a test
// make several versions of one pack.
std::vector<std::uint8_t> PackBytes(std::string_view marker) {
    PackWriter writer("p");
    EXPECT_TRUE(writer.Add("marker.txt", marker));
    return *writer.Write();
}

// Folders are not counted, so a cache that holds nothing but empty folders gives 0.
std::size_t CountFiles(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) ++count;
    }
    return count;
}

class CachingTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::CachingTestHooks::Reset();
        // The folder must exist first, because AddCache returns an invalid cache for a missing
        // one.
        fs::create_directories(cacheFolder);
        cache = Caching::AddCache(cacheFolder.string());
        ASSERT_TRUE(cache.valid());
        ASSERT_TRUE(Caching::SetCurrentCacheForWriting(cache));
    }
    void TearDown() override { detail::CachingTestHooks::Reset(); }

    // What the pack web request does with a response body.
    AssetResult<void> Store(std::string_view name, const std::vector<std::uint8_t>& body,
                            Hash128 version) {
        auto store = Caching::BeginStore(name, version);
        if (!store) return AssetError{store.error()};
        WriteFile(store->file(), body);
        // Commit is called on an rvalue because it uses the store up; on the early return above
        // there is no store to clean up.
        auto stored = std::move(*store).Commit();
        if (!stored) return AssetError{stored.error()};
        return {};
    }

    fs::path Incoming() const { return cacheFolder / Caching::kIncomingFolderName; }

    // Declared before cacheFolder, whose initializer uses it, and destroyed after it.
    TempFolder root;
    fs::path cacheFolder = root / "cache";
    Cache cache;
};

TEST_F(CachingTest, CachesAreFoundByFolderAndFollowTheirFolder) {
    EXPECT_EQ(cache.path(), cacheFolder.string());
    EXPECT_TRUE(cache.ready());
    EXPECT_EQ(Caching::currentCacheForWriting(), cache);
    // The same folder spelled with "/./" at its end finds the same cache, so paths are not
    // compared as raw text.
    EXPECT_EQ(Caching::GetCacheByPath((cacheFolder / "." / "").string()), cache);
    // Adding a known folder gives back the existing cache, and the count stays at 1.
    EXPECT_EQ(Caching::AddCache(cacheFolder.string()), cache);
    EXPECT_EQ(Caching::cacheCount(), 1);
    EXPECT_EQ(Caching::GetCacheAt(0), cache);

    EXPECT_FALSE(Caching::AddCache((root / "missing").string()).valid());
    EXPECT_FALSE(Caching::GetCacheByPath((root / "missing").string()).valid());
    // A default-made Cache stands for no folder and cannot become the one written to.
    EXPECT_FALSE(Caching::SetCurrentCacheForWriting(Cache()));

    detail::CachingTestHooks::SetReady(false);
    EXPECT_FALSE(Caching::ready());
    EXPECT_FALSE(cache.ready());
    detail::CachingTestHooks::SetReady(true);

    // A cache whose folder was deleted is no longer valid, and storing needs a valid one.
    fs::remove_all(cacheFolder);
    EXPECT_FALSE(cache.valid());
    EXPECT_EQ(cache.path(), "");
    EXPECT_FALSE(Caching::BeginStore("menu", Hash128(1, 2)));

    fs::create_directories(cacheFolder);
    // The old handle works again once the folder is back, without another AddCache. RemoveCache is
    // what ends it for good, even though the folder still exists.
    EXPECT_TRUE(cache.valid());
    ASSERT_TRUE(Caching::RemoveCache(cache));
    EXPECT_FALSE(cache.valid());
    // Removing the cache that was current for writing leaves no current one, rather than a stale
    // handle.
    EXPECT_FALSE(Caching::currentCacheForWriting().valid());
    EXPECT_EQ(Caching::cacheCount(), 0);
}

TEST_F(CachingTest, CommittedDownloadIsFoundByNameAndAddress) {
    const auto body = PackBytes("v1");
    const Hash128 version = Hash128::Compute(body);
    const auto stored = Store("scene1", body, version);
    ASSERT_TRUE(stored) << stored.error();

    const auto path = Caching::PathForVersion("scene1", version);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(*path, cacheFolder / "scene1" / version.ToString() / "__data");
    EXPECT_EQ(ReadFile(*path), body);
    EXPECT_EQ(Caching::GetCachedVersions("scene1"), std::vector<Hash128>{version});
    EXPECT_TRUE(Caching::IsVersionCached("http://127.0.0.1:8080/scene1", version));
    // The name is the last path segment without query and fragment: "/packs/scene1?v=2#top" gives
    // "scene1".
    EXPECT_TRUE(Caching::IsVersionCached("http://127.0.0.1:8080/packs/scene1?v=2#top", version));
    EXPECT_FALSE(Caching::IsVersionCached("http://127.0.0.1:8080/scene2", version));
    EXPECT_FALSE(Caching::IsVersionCached("http://127.0.0.1:8080/scene1", Hash128(1, 2)));
    // The all-zero hash is the invalid one and never counts as a cached version.
    EXPECT_FALSE(Caching::IsVersionCached("http://127.0.0.1:8080/scene1", Hash128()));
    // After a commit nothing may stay behind in the incoming folder.
    EXPECT_TRUE(fs::is_empty(Incoming()));
}

TEST_F(CachingTest, WrongOrTruncatedBytesAreNeverCached) {
    const auto v1 = PackBytes("v1");
    const Hash128 version1 = Hash128::Compute(v1);
    ASSERT_TRUE(Store("scene1", v1, version1));

    const auto v2 = PackBytes("v2 with more bytes");
    const Hash128 version2 = Hash128::Compute(v2);
    const std::vector<std::uint8_t> truncated(v2.begin(), v2.begin() + v2.size() / 2);
    // Three ways to be wrong: cut in half, a complete pack with other contents, and no bytes at
    // all. All must fail on the hash, with the same error text.
    for (const auto& body : {truncated, PackBytes("other"), std::vector<std::uint8_t>{}}) {
        const auto stored = Store("scene1", body, version2);
        ASSERT_FALSE(stored);
        EXPECT_NE(stored.error().find("pack 'scene1'"), std::string::npos) << stored.error();
        EXPECT_NE(stored.error().find("not the requested version " + version2.ToString()),
                  std::string::npos)
            << stored.error();
        EXPECT_NE(stored.error().find("nothing was cached"), std::string::npos) << stored.error();
    }
    // The earlier version is untouched, the failed one left no trace.
    EXPECT_EQ(Caching::GetCachedVersions("scene1"), std::vector<Hash128>{version1});
    EXPECT_EQ(ReadFile(*Caching::PathForVersion("scene1", version1)), v1);
    EXPECT_FALSE(fs::exists(cacheFolder / "scene1" / version2.ToString()));
    EXPECT_TRUE(fs::is_empty(Incoming()));

    // An abandoned download is dropped.
    {
        // The store goes out of scope without a Commit, and its destructor has to delete the
        // half-written file.
        auto temp = Caching::BeginStore("scene1", version2);
        ASSERT_TRUE(temp) << temp.error();
        WriteFile(temp->file(), truncated);
    }
    EXPECT_TRUE(fs::is_empty(Incoming()));
}

TEST_F(CachingTest, APendingStoreCommitsOnceAndAbortsWhenDropped) {
    const auto body = PackBytes("v1");
    const Hash128 version = Hash128::Compute(body);
    auto begun = Caching::BeginStore("scene1", version);
    ASSERT_TRUE(begun) << begun.error();
    // The path is copied now, since the store is moved from on the next lines.
    const fs::path file = begun->file();
    WriteFile(file, body);
    PendingStore moved = std::move(*begun);
    // Moving hands over the duty to commit or abort, so the source must become empty; otherwise
    // its destructor could remove a file that the new owner still needs.
    EXPECT_FALSE(*begun);
    ASSERT_TRUE(moved);
    auto stored = std::move(moved).Commit();
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_FALSE(moved);
    EXPECT_EQ(stored->file, *Caching::PathForVersion("scene1", version));
    EXPECT_TRUE(fs::exists(stored->file.parent_path() / Caching::kVerifiedFileName));
    // Used up: a second commit stores nothing and touches nothing.
    EXPECT_FALSE(std::move(moved).Commit());
    EXPECT_EQ(Caching::GetCachedVersions("scene1"), std::vector<Hash128>{version});

    // Assigned over, a pending store aborts; a resumable one is left for the next attempt.
    PendingStore store = Caching::BeginStore("scene2", version).value();
    PendingStore partial = Caching::BeginPartialStore("scene2", version).value();
    WriteFile(store.file(), "half");
    WriteFile(partial.file(), "half");
    const fs::path temp = store.file(), kept = partial.file();
    // Assigning an empty store drops the old one at once, so both files can be checked before the
    // scope ends.
    store = PendingStore();
    partial = PendingStore();
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(Caching::GetCachedVersions("scene2").empty());

    // A store needs a real version to check the bytes against, so the invalid hash is refused at
    // the start.
    EXPECT_FALSE(Caching::BeginStore("scene1", Hash128()));
}

// Bytes verified whole at commit are read without each entry's checksum while the file is as it
// was then; any change since makes every read check again.
TEST_F(CachingTest, AStoredVersionIsTrustedOnlyWhileUnchangedSinceItsCommit) {
    PackWriter writer("p");
    ASSERT_TRUE(writer.Add("noise.png", NoiseBytes(64 * 1024, 9)));  // stored, read in place
    const auto body = *writer.Write();
    const Hash128 version = Hash128::Compute(body);
    enum class Change { None, Byte, Stamp };
    struct Case {
        const char* what;
        Change change;
        bool trusted;
        bool readable;
    };
    // The two flags differ in the last row: without a usable stamp the checksums are checked
    // again, and since the pack itself is intact the read still succeeds.
    const Case cases[] = {
        {"untouched", Change::None, true, true},
        {"a byte changed", Change::Byte, false, false},
        {"the stamp damaged", Change::Stamp, false, true},
    };
    for (const Case& c : cases) {
        Caching::ClearCache();
        ASSERT_TRUE(Store("scene1", body, version)) << c.what;
        // Looked up before the damage is done, so OpenStored has to notice the change itself and
        // cannot rely on what Find saw.
        const CachedPack found = Caching::Find("http://host/scene1", version);
        ASSERT_TRUE(found.stored()) << c.what;
        if (c.change == Change::Byte) {
            std::fstream file(found.file, std::ios::in | std::ios::out | std::ios::binary);
            // The noise entry makes up nearly all of the pack, so the middle byte lies in its data
            // and not in the pack's structure. The pack therefore still opens, and the damage
            // shows when the entry is read. XOR with 0x20 flips one bit, so the byte is sure to
            // differ while the file size stays the same.
            file.seekp(static_cast<std::streamoff>(body.size() / 2));
            file.put(static_cast<char>(body[body.size() / 2] ^ 0x20));
        }
        if (c.change == Change::Stamp)
            WriteFile(found.file.parent_path() / Caching::kVerifiedFileName, "1 2 3 4 5\n");

        auto pack = Caching::OpenStored(found);
        ASSERT_TRUE(pack) << c.what << ": " << pack.error();
        EXPECT_EQ(pack->checksumsTrusted(), c.trusted) << c.what;
        auto entry = pack->ReadEntry("noise.png");
        EXPECT_EQ(entry.ok(), c.readable) << c.what;
        if (!c.readable) {
            EXPECT_NE(entry.error().find("is damaged"), std::string::npos) << entry.error();
        }
    }
    // A stored file that no longer opens as a pack is removed, so it is fetched again.
    Caching::ClearCache();
    ASSERT_TRUE(Store("scene1", body, version));
    const CachedPack found = Caching::Find("http://host/scene1", version);
    // Half the file is gone, so unlike the flipped byte this already fails in OpenStored.
    fs::resize_file(found.file, body.size() / 2);
    const auto broken = Caching::OpenStored(found);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("was removed from the cache"), std::string::npos)
        << broken.error();
    EXPECT_TRUE(Caching::GetCachedVersions("scene1").empty());
}

TEST_F(CachingTest, VersionsListNewestFirstAndClearOneByOne) {
    const auto a = PackBytes("a");
    const auto b = PackBytes("b");
    const Hash128 ha = Hash128::Compute(a);
    const Hash128 hb = Hash128::Compute(b);
    ASSERT_TRUE(Store("scene2", a, ha));
    ASSERT_TRUE(Store("scene2", b, hb));
    const auto now = fs::file_time_type::clock::now();
    // Times are set by hand because two stores in quick succession could get the same one. First a
    // is an hour newer than b; then b moves to an hour after a and the order must turn round.
    fs::last_write_time(*Caching::PathForVersion("scene2", ha), now);
    fs::last_write_time(*Caching::PathForVersion("scene2", hb), now - std::chrono::hours(1));
    EXPECT_EQ(Caching::GetCachedVersions("scene2"), (std::vector<Hash128>{ha, hb}));
    fs::last_write_time(*Caching::PathForVersion("scene2", hb), now + std::chrono::hours(1));
    EXPECT_EQ(Caching::GetCachedVersions("scene2"), (std::vector<Hash128>{hb, ha}));

    // Leftovers that are not complete versions of ours are not listed; an all-zero folder is,
    // as the invalid hash, so it can be cleared.
    fs::create_directories(cacheFolder / "scene2" / Hash128(7, 7).ToString());
    // These 32 hex digits are in capitals, and such a folder is not taken for a version even
    // though it has a data file.
    WriteFile(cacheFolder / "scene2" / "0123456789ABCDEF0123456789ABCDEF" / "__data", "x");
    WriteFile(cacheFolder / "scene2" / "not-a-hash" / "__data", "x");
    const fs::path zero = cacheFolder / "scene2" / Hash128().ToString();
    WriteFile(zero / "__data", "x");
    // Two hours ahead makes it the newest, so the invalid hash must come first in the list.
    fs::last_write_time(zero / "__data", now + std::chrono::hours(2));
    EXPECT_EQ(Caching::GetCachedVersions("scene2"), (std::vector<Hash128>{Hash128(), hb, ha}));

    // Clearing accepts the invalid hash, though storing under it is refused; otherwise this folder
    // could be listed but not removed.
    EXPECT_TRUE(Caching::ClearCachedVersion("scene2", Hash128()));
    EXPECT_FALSE(fs::exists(zero));
    EXPECT_TRUE(Caching::ClearCachedVersion("scene2", hb));
    EXPECT_EQ(Caching::GetCachedVersions("scene2"), std::vector<Hash128>{ha});
    EXPECT_FALSE(Caching::PathForVersion("scene2", hb));
}

TEST_F(CachingTest, ClearCacheRemovesEveryVersionAndKeepsTheCacheUsable) {
    for (const char* name : {"menu", "scene1", "scene3"}) {
        const auto body = PackBytes(name);
        ASSERT_TRUE(Store(name, body, Hash128::Compute(body)));
    }
    // A file the cache did not make; clearing must leave it alone.
    WriteFile(cacheFolder / "keep-me.txt", "not a pack");
    EXPECT_TRUE(Caching::ClearCache());
    for (const char* name : {"menu", "scene1", "scene3"}) {
        EXPECT_TRUE(Caching::GetCachedVersions(name).empty()) << name;
    }
    EXPECT_TRUE(fs::exists(cacheFolder / "keep-me.txt"));
    EXPECT_TRUE(cache.valid());
    const auto body = PackBytes("again");
    // Stores again without adding the folder a second time, so clearing must not unregister the
    // cache.
    EXPECT_TRUE(Store("menu", body, Hash128::Compute(body)));
}

TEST_F(CachingTest, InterruptedDownloadsAreSweptWhenTheCacheIsAdded) {
    // The handle stays alive until the test ends, so it is the sweep in AddCache that removes the
    // file and not the store's destructor.
    auto temp = Caching::BeginStore("scene4", Hash128(1, 1));
    ASSERT_TRUE(temp);
    WriteFile(temp->file(), "half a body");
    // The process dies here; next start adds the same folder again.
    detail::CachingTestHooks::Reset();
    ASSERT_TRUE(Caching::AddCache(cacheFolder.string()).valid());
    EXPECT_TRUE(fs::is_empty(Incoming()));
    EXPECT_TRUE(Caching::GetCachedVersions("scene4").empty());
}

TEST_F(CachingTest, RecentPartialDownloadsAndTheirValidatorsOutliveTheSweep) {
    // Same hash roles throughout: kept is resumed later, old is past its lifetime, and other
    // belongs to a plain store and to a validator without its partial.
    const Hash128 kept(2, 2), old(3, 3), other(4, 4);
    auto partial = Caching::BeginPartialStore("scene1", kept);
    ASSERT_TRUE(partial) << partial.error();
    EXPECT_EQ(partial->file(), Incoming() / ("scene1-" + kept.ToString() + ".partial"));
    EXPECT_EQ(partial->have(), 0u);
    WriteFile(partial->file(), "first bytes");
    ASSERT_TRUE(Caching::WritePartialValidator(partial->validatorFile(), "\"e-1\"", 100));
    auto stale = Caching::BeginPartialStore("scene2", old);
    WriteFile(stale->file(), "a day and more");
    ASSERT_TRUE(Caching::WritePartialValidator(stale->validatorFile(), "\"e-2\"", 100));
    // One minute past the lifetime, just enough to be swept. Its validator has to go with it
    // although that file was written just now.
    fs::last_write_time(stale->file(), fs::file_time_type::clock::now() -
                                           Caching::kPartialLifetime - std::chrono::minutes(1));
    auto temp = Caching::BeginStore("scene3", other);  // a download that cannot go on
    WriteFile(root / "cache" / ".incoming" / ("scene5-" + other.ToString() + ".partial.validator"),
              "orphan\n1\n");
    // It ends like a partial, but the part after the dash is no hash, so it is swept too.
    WriteFile(Incoming() / "scene1-nothex.partial", "not ours");

    // The app dies here; the next start adds the same folder again.
    detail::CachingTestHooks::Reset();
    ASSERT_TRUE(Caching::SetCurrentCacheForWriting(Caching::AddCache(cacheFolder.string())));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(Incoming()))
        left.insert(entry.path().filename().string());
    // Comparing the whole set catches both a lost file and a leftover.
    EXPECT_EQ(left, (std::set<std::string>{"scene1-" + kept.ToString() + ".partial",
                                           "scene1-" + kept.ToString() + ".partial.validator"}));
    EXPECT_FALSE(fs::exists(temp->file()));

    // The next attempt learns what is there; a request for another version drops it.
    auto again = Caching::BeginPartialStore("scene1", kept);
    // "first bytes" is 11 characters long. The size comes from the file itself, while the
    // validator and the total of 100 come from the file beside it.
    EXPECT_EQ(again->have(), 11u);
    EXPECT_EQ(again->validator(), "\"e-1\"");
    EXPECT_EQ(again->total(), 100u);
    // The hash matches the one kept, but the pack is another, so this call must not touch scene1.
    Caching::DropOtherPartials("scene2", kept);
    EXPECT_TRUE(fs::exists(again->file())) << "another pack's partial stays";
    // Now the name matches and the version differs, so the partial and its validator both go.
    Caching::DropOtherPartials("scene1", other);
    EXPECT_TRUE(fs::is_empty(Incoming()));
}

TEST_F(CachingTest, NamesThatTryToEscapeAreRejected) {
    // Something outside the cache that a bad name would reach.
    const Hash128 version = Hash128::Compute(std::string_view("v"));
    // Laid out like a cached version: "../victim" joined to the cache folder, then the version and
    // "__data", would lead exactly here. A name that slipped through would find or delete this
    // file.
    const fs::path victim = root / "victim" / version.ToString();
    WriteFile(victim / "__data", "precious");

    // Besides path tricks, the list has names refused for their form: a leading dot, a space, and
    // one of 65 characters.
    for (const std::string& name :
         std::vector<std::string>{"../victim", "..", ".", "", "a/b", "/tmp", "a\\b", ".hidden",
                                  "with space", std::string(65, 'a')}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Caching::BeginStore(name, version));
        EXPECT_FALSE(Caching::PathForVersion(name, version));
        EXPECT_TRUE(Caching::GetCachedVersions(name).empty());
        EXPECT_FALSE(Caching::ClearCachedVersion(name, version));
        EXPECT_FALSE(Caching::IsVersionCached("http://127.0.0.1/" + name, version));
    }
    EXPECT_FALSE(Caching::IsVersionCached("http://127.0.0.1/x/..", version));
    // The dots are percent-encoded, so the address must not match whether or not they are decoded
    // first.
    EXPECT_FALSE(Caching::IsVersionCached("http://127.0.0.1/x/%2e%2e", version));
    EXPECT_EQ(ReadFile(victim / "__data"), Bytes("precious"));
    // Rejected names must not leave a file behind, not even in the incoming folder.
    EXPECT_EQ(CountFiles(cacheFolder), 0u);
}

}  // namespace
