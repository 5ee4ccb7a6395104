#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetResult.h"
#include "platform/assets/Hash128.h"

// One cache folder known to Caching. A plain handle: it stays cheap to copy and reads as not
// valid once its folder is gone or the cache was removed.
//
// Inside the folder each pack version has its own folder, <name>/<hash>/__data, and downloads
// in progress live in .incoming/ until they are checked and moved into place. A download that
// stopped part way stays there as <name>-<hash>.partial, beside <name>-<hash>.partial.validator
// (the server's ETag or Last-Modified for those bytes, and the pack's size), so the next
// attempt can ask for the rest.
class Cache {
public:
    Cache() = default;

    bool valid() const;
    // Valid and the cache system is ready.
    bool ready() const;
    // The folder as it was added; empty when not valid.
    std::string path() const;
    // Removes every pack version held here; false when something could not be removed.
    bool ClearCache() const;

    friend bool operator==(const Cache&, const Cache&) = default;

private:
    friend class Caching;
    Cache(int handle, std::uint32_t generation) : handle_(handle), generation_(generation) {}
    int handle_ = -1;
    std::uint32_t generation_ = 0;
};

// The versioned on-device pack cache. Main thread only.
//
// Lookups search every added cache in the order they were added; new versions are stored into
// currentCacheForWriting. Pack names from outside are checked (PackNames) before they touch a
// path, so no name can reach outside a cache folder.
class Caching {
public:
    static bool ready();

    static Cache currentCacheForWriting();
    // False (and nothing changes) for a cache that is not valid.
    static bool SetCurrentCacheForWriting(Cache cache);

    static Cache GetCacheByPath(std::string_view folder);
    // The folder must exist. Adding a folder already added gives the same cache. Leftovers of
    // interrupted downloads are removed when a folder is added.
    static Cache AddCache(std::string_view folder);
    static bool RemoveCache(Cache cache);
    static int cacheCount();
    static Cache GetCacheAt(int index);

    // Newest first (by the time the version was stored), ties by hash text. Folders that do
    // not hold a complete version are left out. The zero hash appears only for a folder named so.
    static std::vector<Hash128> GetCachedVersions(std::string_view bundleName);
    // Removes that version from every cache; true when none is left. The zero hash is accepted
    // so a stray all-zero folder can be removed.
    static bool ClearCachedVersion(std::string_view bundleName, Hash128 hash);
    // Removes every pack version from every cache; false when something could not be removed.
    static bool ClearCache();
    // Whether `hash` of the pack named by the address's last path segment is stored.
    static bool IsVersionCached(std::string_view url, Hash128 hash);

    // The last path segment of an address, without query or fragment.
    static std::string BundleNameFromUrl(std::string_view url);

    // Where a stored version's bytes are; an error when it is not stored (or the hash is zero).
    static AssetResult<std::filesystem::path> PathForVersion(std::string_view bundleName,
                                                             Hash128 hash);

    // Storing a download: BeginStore gives an empty temporary file in the current cache for
    // writing; the caller writes the whole body there, then CommitStore checks that the bytes
    // hash to `hash` and only then moves them into place. On a mismatch, or any failure, the
    // temporary file is deleted and the cache is left as it was. AbortStore drops it unused.
    static AssetResult<std::filesystem::path> BeginStore(std::string_view bundleName, Hash128 hash);
    // The slow half of a commit, safe on any thread: hashes the temporary file and flushes it
    // to disk. CommitPrepared then finishes on the main thread without reading the file again.
    struct PreparedStore {
        AssetResult<Hash128> actual = AssetError{"not prepared"};
    };
    static PreparedStore PrepareStore(const std::filesystem::path& tempFile);
    static AssetResult<void> CommitPrepared(std::string_view bundleName, Hash128 hash,
                                            const std::filesystem::path& tempFile,
                                            const PreparedStore& prepared);
    static AssetResult<void> CommitStore(std::string_view bundleName, Hash128 hash,
                                         const std::filesystem::path& tempFile);
    static void AbortStore(const std::filesystem::path& tempFile);

    // Resumable storing: the partial file of that version in the current cache for writing,
    // created empty when there is none, with what is known of the bytes already in it. It is
    // committed and dropped like a BeginStore file; a failed attempt may simply leave it.
    struct PartialStore {
        std::filesystem::path file;
        std::filesystem::path validatorFile;
        std::uint64_t have = 0;   // bytes in the file now
        std::string validator;    // the server's ETag or Last-Modified for them; "": no resume
        std::uint64_t total = 0;  // the pack's size as the server gave it; 0: unknown
    };
    static AssetResult<PartialStore> BeginPartialStore(std::string_view bundleName, Hash128 hash);
    // Drops the partial downloads of the pack's other versions: the version asked for is the
    // one the manifest names now.
    static void DropOtherPartials(std::string_view bundleName, Hash128 hash);
    // Replaces a partial file's validator file (from any thread). An empty validator removes it.
    static bool WritePartialValidator(const std::filesystem::path& validatorFile,
                                      std::string_view validator, std::uint64_t total);

    static constexpr std::string_view kPartialSuffix = ".partial";
    static constexpr std::string_view kValidatorSuffix = ".validator";
    // An older partial download is swept when a cache is added: its version is most likely gone.
    static constexpr std::chrono::hours kPartialLifetime{24};

    static constexpr std::string_view kDataFileName = "__data";
    static constexpr std::string_view kIncomingFolderName = ".incoming";
};

namespace detail {

struct CachingTestHooks {
    // Forgets every cache and the current cache for writing; files are untouched.
    static void Reset();
    static void SetReady(bool ready);
};

}  // namespace detail
