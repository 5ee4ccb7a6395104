#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetResult.h"
#include "platform/assets/Hash128.h"
#include "platform/assets/PackArchive.h"

// One cache folder known to Caching. A plain handle: it stays cheap to copy and reads as not
// valid once its folder is gone or the cache was removed.
//
// Inside the folder each pack version has its own folder, <name>/<hash>/__data (and beside it
// __verified, the file's stamp when its bytes were checked against the version), and downloads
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

// A version of a pack as the cache knows it.
struct CachedPack {
    std::string bundleName;  // the address's last path segment
    Hash128 hash;
    std::filesystem::path file;  // the stored bytes; empty when not stored
    // The stamp the bytes had when verified whole, when known already (a commit's answer).
    std::optional<detail::FileStamp> verified;
    bool stored() const { return !file.empty(); }
};

// A download on its way into the cache: the reserved file it is written to, and the only way
// into the cache for it. Move-only. Commit consumes it; dropped unused (destroyed or assigned
// over) it aborts: a temporary file is removed, a resumable partial file is left for the next
// attempt (Drop removes that too).
class PendingStore {
public:
    PendingStore() = default;
    ~PendingStore();
    PendingStore(PendingStore&& other) noexcept;
    PendingStore& operator=(PendingStore&& other) noexcept;
    PendingStore(const PendingStore&) = delete;
    PendingStore& operator=(const PendingStore&) = delete;

    // Holds a reserved file not yet committed or dropped.
    explicit operator bool() const { return !file_.empty(); }
    const std::filesystem::path& file() const { return file_; }
    // For a resumable partial file: where its validator goes, and what is known of the bytes
    // already in it (their validator, "" when they cannot be continued; the pack's size, 0 when
    // unknown).
    bool resumable() const { return resumable_; }
    const std::filesystem::path& validatorFile() const { return validatorFile_; }
    std::uint64_t have() const { return have_; }
    const std::string& validator() const { return validator_; }
    std::uint64_t total() const { return total_; }

    // Checks that the bytes hash to the version and only then moves them into place, with the
    // stamp that says so beside them; on a mismatch or any failure the file is deleted and the
    // cache is left as it was. The stored version either way. This one hashes and syncs the
    // file itself; the other takes the writer's hash of bytes already synced.
    AssetResult<CachedPack> Commit() &&;
    AssetResult<CachedPack> Commit(const AssetResult<Hash128>& written) &&;
    // Removes the file (and a partial file's validator).
    void Drop() &&;

private:
    friend class Caching;
    void Abort();
    std::string name_;
    Hash128 hash_;
    std::filesystem::path file_;
    std::filesystem::path validatorFile_;
    bool resumable_ = false;
    std::uint64_t have_ = 0;
    std::string validator_;
    std::uint64_t total_ = 0;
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

    // Storing a download: BeginStore reserves an empty temporary file in the current cache for
    // writing; the caller writes the whole body there and commits it (PendingStore::Commit).
    static AssetResult<PendingStore> BeginStore(std::string_view bundleName, Hash128 hash);
    // Resumable storing: the version's partial file in the current cache for writing, created
    // empty when there is none, with what is known of the bytes already in it; the partial files
    // of the pack's other versions go first (the version asked for is the one the manifest names
    // now). A failed attempt may simply leave it for the next one: dropping the store keeps it.
    static AssetResult<PendingStore> BeginPartialStore(std::string_view bundleName, Hash128 hash);
    static void DropOtherPartials(std::string_view bundleName, Hash128 hash);
    // Replaces a partial file's validator file (from any thread). An empty validator removes it.
    static bool WritePartialValidator(const std::filesystem::path& validatorFile,
                                      std::string_view validator, std::uint64_t total);

    // The clean-up before a pack request: the versions of the name are listed and those with no
    // valid hash at the head of the list are removed; the first valid one ends it (valid versions
    // are never removed here). The versions removed, in order.
    static std::vector<Hash128> DropInvalidLeadingVersions(std::string_view bundleName);

    // One question for a pack request: is that version of the pack at the address stored, and
    // where. The answer travels with the request, which does not ask again.
    static CachedPack Find(std::string_view url, Hash128 hash);

    // Opens a stored version (a lookup that found it, or a commit's answer). Bytes verified whole
    // when committed and unchanged since (the stamp beside them) are not checked again entry by
    // entry; anything else is. A version that does not open is removed, so the next request
    // fetches it again.
    static AssetResult<PackArchive> OpenStored(const CachedPack& stored);

    static constexpr std::string_view kPartialSuffix = ".partial";
    static constexpr std::string_view kValidatorSuffix = ".validator";
    // An older partial download is swept when a cache is added: its version is most likely gone.
    static constexpr std::chrono::hours kPartialLifetime{24};

    static constexpr std::string_view kDataFileName = "__data";
    // Beside the data: the stamp its bytes had when they were verified whole.
    static constexpr std::string_view kVerifiedFileName = "__verified";
    static constexpr std::string_view kIncomingFolderName = ".incoming";

private:
    static Cache CurrentCache();  // unobserved, for the cache's own use
};

namespace detail {

struct CachingTestHooks {
    // Forgets every cache and the current cache for writing; files are untouched.
    static void Reset();
    static void SetReady(bool ready);
    // Called with the name of each question put to the cache (version lists, lookups,
    // reservations, commits, clearing, and the cache for writing); null: none.
    static void SetObserver(void (*observer)(std::string_view question));
};

}  // namespace detail
