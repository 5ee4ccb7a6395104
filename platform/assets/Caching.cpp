/*
 * Keeps a process-wide list of cache folders and stores, finds and removes pack versions on disk
 * beneath them. A store needs AddCache, then SetCurrentCacheForWriting, then BeginStore or
 * BeginPartialStore; the caller fills the reserved file, and Commit renames it into place if its
 * hash is the version asked for. Reading goes from Find, which answers with a CachedPack, to
 * OpenStored, which removes the version if it does not open. Handles are an index and a
 * generation, resolved through Lookup against both the list and the disk. The list has no lock, so
 * calls that use it must not overlap.
 */
#include "platform/assets/Caching.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

#include "platform/assets/FileUtil.h"
#include "platform/assets/PackNames.h"

namespace fs = std::filesystem;

namespace {

// A record's position in the list is the handle number given out, so a removed cache is flagged
// and keeps its place.
struct CacheRecord {
    std::string path;  // as added
    fs::path folder;   // canonical, for comparisons
    bool removed = false;
};

struct Registry {
    std::vector<CacheRecord> caches;
    // Starts at 1 while a default Cache carries 0, so a default handle cannot match even before
    // its index of -1 is looked at.
    std::uint32_t generation = 1;
    // Index of the cache that new downloads go to; -1 when there is none.
    int current = -1;
    bool ready = true;
    // Makes temporary names differ within one process. Reset leaves it alone, so a number is not
    // used again for files that are still on disk.
    std::uint64_t tempCounter = 0;
};

Registry& State() {
    static Registry registry;
    return registry;
}

void (*gObserver)(std::string_view) = nullptr;

// Called by public entry points only. Internal work goes through CurrentCache, ListVersions and
// the like, so one outside question is not reported several times.
void Asked(std::string_view question) {
    if (gObserver) gObserver(question);
}

// The path need not exist in full: weakly_canonical resolves links in the part that does and
// tidies the rest. On an error the path is only normalised as text.
fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path.lexically_normal() : result;
}

// The second test follows links, so a link to a folder counts as a folder, unlike IsRegularFile,
// which refuses links.
bool IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec)) || fs::is_directory(path, ec);
}

// Looks at the entry itself, so a symbolic link is not accepted as pack data or as a download,
// even when it points to a regular file.
bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Resolves a handle afresh on each call, disk included, so a handle stops being valid when its
// folder disappears and works again if the folder returns. The pointer goes into the vector: do
// not keep it across AddCache or Reset.
const CacheRecord* Lookup(int handle, std::uint32_t generation) {
    Registry& r = State();
    if (generation != r.generation || handle < 0 || handle >= static_cast<int>(r.caches.size())) {
        return nullptr;
    }
    const CacheRecord& record = r.caches[static_cast<std::size_t>(handle)];
    if (record.removed || !IsDirectory(record.folder)) return nullptr;
    return &record;
}

// In the order the caches were added, which is what gives earlier caches priority in StoredFile.
// The pointers have the same short life as Lookup's.
std::vector<const CacheRecord*> ValidCaches() {
    std::vector<const CacheRecord*> valid;
    Registry& r = State();
    for (std::size_t i = 0; i < r.caches.size(); ++i) {
        if (const CacheRecord* c = Lookup(static_cast<int>(i), r.generation)) valid.push_back(c);
    }
    return valid;
}

fs::path IncomingFolder(const fs::path& cacheFolder) {
    return cacheFolder / Caching::kIncomingFolderName;
}

fs::path VersionFolder(const fs::path& cacheFolder, std::string_view name, Hash128 hash) {
    return cacheFolder / std::string(name) / hash.ToString();
}

std::string PackPrefix(std::string_view name) {
    return "pack '" + std::string(name) + "': ";
}

// Empty when name and hash can be stored; otherwise the error text.
std::string StoreArgumentsProblem(std::string_view name, Hash128 hash) {
    // The name is judged before anything else, because callers go on to build file paths from it.
    if (const std::string problem = PackNames::BundleNameProblem(name); !problem.empty()) {
        return "pack name '" + std::string(name) + "' " + problem;
    }
    if (!hash.isValid()) return PackPrefix(name) + "cannot store a pack without a version";
    return {};
}

// The cache whose incoming folder holds `tempFile`, if any.
const CacheRecord* OwnerOfTemp(const fs::path& tempFile) {
    // Compares folders only, so the file itself may be missing. Both sides are made canonical, so
    // a different spelling of the same folder still matches. A file in a removed cache has no
    // owner.
    const fs::path parent = Canonical(tempFile.parent_path());
    for (const CacheRecord* c : ValidCaches()) {
        if (Canonical(IncomingFolder(c->folder)) == parent) return c;
    }
    return nullptr;
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Holds no process id or counter, unlike BeginStore's names: the same pack and version always give
// the same file, which is how a later attempt finds the earlier bytes.
fs::path PartialPath(const fs::path& incoming, std::string_view name, Hash128 hash) {
    return incoming /
           (std::string(name) + "-" + hash.ToString() + std::string(Caching::kPartialSuffix));
}

// Appends to the whole name, so "p-<hash>.partial" becomes "p-<hash>.partial.validator". The sweep
// and DropPartialsBut rely on this pairing.
fs::path ValidatorPathOf(const fs::path& partial) {
    fs::path validator = partial;
    validator += Caching::kValidatorSuffix;
    return validator;
}

// "<name>-<hash>.partial": the pack and version of a partial download's file name.
std::optional<std::pair<std::string, Hash128>> ParsePartialName(std::string_view file) {
    if (!file.ends_with(Caching::kPartialSuffix)) return std::nullopt;
    file.remove_suffix(Caching::kPartialSuffix.size());
    // Splits at the last dash, so dashes inside the pack name stay with it: "a-b-<hash>.partial"
    // gives "a-b" and the hash.
    const auto dash = file.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string name(file.substr(0, dash));
    const std::string text(file.substr(dash + 1));
    const auto hash = Hash128::TryParse(text);
    // The hash must read back as exactly the same text, so PartialPath rebuilds this very file
    // name from the parsed pair.
    if (!hash || !hash->isValid() || hash->ToString() != text ||
        !PackNames::IsValidBundleName(name))
        return std::nullopt;
    return std::pair{name, *hash};
}

bool RecentPartial(const fs::path& partial) {
    if (!ParsePartialName(partial.filename().string()) || !IsRegularFile(partial)) return false;
    std::error_code ec;
    const auto written = fs::last_write_time(partial, ec);
    // A file written 23 hours ago is recent, one written 24 hours ago is not. A time in the future
    // gives a negative age and counts as recent; an unreadable time does not.
    return !ec && fs::file_time_type::clock::now() - written < Caching::kPartialLifetime;
}

// A recent partial download and the validator beside it survive the start-up sweep.
bool KeptBySweep(const fs::path& path) {
    const std::string file = path.filename().string();
    if (file.ends_with(Caching::kValidatorSuffix)) {
        // A validator is judged by the partial file it belongs to, not by its own age. With that
        // file gone or too old, the validator goes too, whichever of the two the sweep meets
        // first.
        const fs::path partial =
            path.parent_path() / file.substr(0, file.size() - Caching::kValidatorSuffix.size());
        return IsRegularFile(path) && RecentPartial(partial);
    }
    return RecentPartial(path);
}

// The validator file's two lines: the validator, the pack's size.
std::pair<std::string, std::uint64_t> ReadValidator(const fs::path& validatorFile) {
    std::ifstream in(validatorFile);
    std::string validator, size;
    // It is both lines or nothing: a missing or cut-off file gives an empty validator and size 0,
    // which callers read as bytes that cannot be continued.
    if (!std::getline(in, validator) || !std::getline(in, size)) return {};
    std::uint64_t total = 0;
    const auto [end, problem] = std::from_chars(size.data(), size.data() + size.size(), total);
    // The number must fill the whole line, so "120x" or an overflowing value discards the
    // validator as well.
    if (problem != std::errc{} || end != size.data() + size.size()) return {};
    return {validator, total};
}

// Touches one pack's other versions only. Validator files do not parse as partial names and are
// removed together with their partial. A folder that cannot be opened means nothing to do.
void DropPartialsBut(const fs::path& incoming, std::string_view bundleName, Hash128 hash) {
    std::error_code ec;
    for (const auto& child : fs::directory_iterator(incoming, ec)) {
        const auto parsed = ParsePartialName(child.path().filename().string());
        if (!parsed || parsed->first != bundleName || parsed->second == hash) continue;
        RemoveQuietly(child.path());
        RemoveQuietly(ValidatorPathOf(child.path()));
    }
}

// Goes on after a failure so that as much as possible is removed, then reports false. Entries that
// are not folders with a valid pack name are left alone. A folder that cannot be listed also gives
// false.
bool ClearFolder(const fs::path& cacheFolder) {
    bool ok = true;
    std::error_code ec;
    for (const auto& child : fs::directory_iterator(cacheFolder, ec)) {
        const std::string name = child.path().filename().string();
        if (!PackNames::IsValidBundleName(name) || !IsDirectory(child.path())) continue;
        std::error_code removeError;
        fs::remove_all(child.path(), removeError);
        if (removeError) ok = false;
    }
    return ok && !ec;
}

}  // namespace

bool Cache::valid() const {
    return Lookup(handle_, generation_) != nullptr;
}

bool Cache::ready() const {
    return valid() && Caching::ready();
}

std::string Cache::path() const {
    const CacheRecord* record = Lookup(handle_, generation_);
    return record ? record->path : std::string();
}

bool Cache::ClearCache() const {
    const CacheRecord* record = Lookup(handle_, generation_);
    return record && ClearFolder(record->folder);
}

bool Caching::ready() {
    return State().ready;
}

Cache Caching::currentCacheForWriting() {
    Asked("currentCacheForWriting");
    return CurrentCache();
}

// The handle may be invalid, with index -1 or a folder that has since gone, so users pass it
// through Lookup before writing.
Cache Caching::CurrentCache() {
    Registry& r = State();
    return Cache(r.current, r.generation);
}

bool Caching::SetCurrentCacheForWriting(Cache cache) {
    if (!cache.valid()) return false;
    State().current = cache.handle_;
    return true;
}

Cache Caching::GetCacheByPath(std::string_view folder) {
    if (folder.empty()) return {};
    Registry& r = State();
    const fs::path wanted = Canonical(fs::path(folder));
    for (std::size_t i = 0; i < r.caches.size(); ++i) {
        // Compares canonical folders, so "packs/../packs" finds "packs". The folder's presence on
        // disk is not checked here, which is why AddCache tests valid() on the answer.
        if (!r.caches[i].removed && r.caches[i].folder == wanted) {
            return Cache(static_cast<int>(i), r.generation);
        }
    }
    return {};
}

Cache Caching::AddCache(std::string_view folder) {
    if (folder.empty()) return {};
    // Returning here also skips the sweep below, so adding a live cache a second time does not
    // delete downloads in progress in it.
    if (Cache existing = GetCacheByPath(folder); existing.valid()) return existing;
    const fs::path canonical = Canonical(fs::path(folder));
    // Creating entries in a folder takes both write and search permission, so a read-only folder
    // is refused here and not at the first download.
    if (!IsDirectory(canonical) || ::access(canonical.c_str(), W_OK | X_OK) != 0) return {};

    // Whatever is still in the incoming folder was cut off by a crash or a kill; only recent
    // partial downloads with their validators are kept, for the next attempt to finish.
    const fs::path incoming = IncomingFolder(canonical);
    std::error_code ec;
    // Done before the cache is registered: if the incoming folder cannot be made, the list stays
    // unchanged.
    fs::create_directories(incoming, ec);
    if (ec) return {};
    // BeginStore's files end in ".part", which is not the partial suffix, so they go whatever
    // their age, as does a validator's leftover ".tmp" file.
    for (const auto& child : fs::directory_iterator(incoming, ec)) {
        if (KeptBySweep(child.path())) continue;
        std::error_code ignored;
        fs::remove_all(child.path(), ignored);
    }

    Registry& r = State();
    // Appending leaves existing indices as they are, so handles already given out stay good,
    // though pointers from Lookup may not.
    r.caches.push_back(CacheRecord{fs::path(folder).lexically_normal().string(), canonical});
    return Cache(static_cast<int>(r.caches.size() - 1), r.generation);
}

bool Caching::RemoveCache(Cache cache) {
    if (!cache.valid()) return false;
    Registry& r = State();
    // Erasing the record would shift later ones and make their handles name the wrong cache. The
    // files on disk stay.
    r.caches[static_cast<std::size_t>(cache.handle_)].removed = true;
    // Stores then fail with an error until another cache is chosen; no other cache takes over by
    // itself.
    if (r.current == cache.handle_) r.current = -1;
    return true;
}

int Caching::cacheCount() {
    return static_cast<int>(ValidCaches().size());
}

Cache Caching::GetCacheAt(int index) {
    Registry& r = State();
    int seen = 0;
    for (std::size_t i = 0; i < r.caches.size(); ++i) {
        if (!Lookup(static_cast<int>(i), r.generation)) continue;
        // Only valid caches advance the count. With caches 0 and 2 valid and 1 removed, index 1
        // gives handle 2. A negative or too large index gives an invalid Cache.
        if (seen++ == index) return Cache(static_cast<int>(i), r.generation);
    }
    return {};
}

namespace {

std::vector<Hash128> ListVersions(std::string_view bundleName) {
    if (!PackNames::IsValidBundleName(bundleName)) return {};
    // The same version may be in several caches. The map merges them into one entry and keeps
    // hashes in order for the sort below.
    std::map<Hash128, fs::file_time_type> found;
    for (const CacheRecord* c : ValidCaches()) {
        std::error_code ec;
        for (const auto& child : fs::directory_iterator(c->folder / std::string(bundleName), ec)) {
            const std::string text = child.path().filename().string();
            const auto hash = Hash128::TryParse(text);
            // Only folders named in the canonical form are ours.
            if (!hash || hash->ToString() != text) continue;
            const fs::path data = child.path() / Caching::kDataFileName;
            // A version folder without its data file, such as one whose commit stopped before the
            // rename, is not listed.
            if (!IsRegularFile(data)) continue;
            std::error_code timeError;
            const auto stored = fs::last_write_time(data, timeError);
            if (timeError) continue;
            auto [it, inserted] = found.emplace(*hash, stored);
            // A version held in two caches ranks by its newer copy.
            if (!inserted) it->second = std::max(it->second, stored);
        }
    }
    std::vector<std::pair<Hash128, fs::file_time_type>> versions(found.begin(), found.end());
    // Newest first. Being stable, the sort leaves versions with equal times in the map's hash
    // order, so the result does not vary between calls.
    std::stable_sort(versions.begin(), versions.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<Hash128> hashes;
    hashes.reserve(versions.size());
    for (const auto& [hash, time] : versions) hashes.push_back(hash);
    return hashes;
}

// Tries every valid cache even after a failure. A version that is not there is no error, so
// clearing it twice still gives true. An invalid hash is let through so that
// DropInvalidLeadingVersions can use this.
bool ClearVersion(std::string_view bundleName, Hash128 hash) {
    if (!PackNames::IsValidBundleName(bundleName)) return false;
    bool ok = true;
    for (const CacheRecord* c : ValidCaches()) {
        std::error_code ec;
        fs::remove_all(VersionFolder(c->folder, bundleName, hash), ec);
        if (ec) ok = false;
        // Drop the pack's folder once its last version is gone; fails harmlessly otherwise.
        std::error_code ignored;
        fs::remove(c->folder / std::string(bundleName), ignored);
    }
    return ok;
}

std::optional<fs::path> StoredFile(std::string_view bundleName, Hash128 hash) {
    if (!PackNames::IsValidBundleName(bundleName) || !hash.isValid()) return std::nullopt;
    // The first cache that holds the version wins, in the order added; the current cache for
    // writing gets no preference.
    for (const CacheRecord* c : ValidCaches()) {
        fs::path data = VersionFolder(c->folder, bundleName, hash) / Caching::kDataFileName;
        if (IsRegularFile(data)) return data;
    }
    return std::nullopt;
}

}  // namespace

std::vector<Hash128> Caching::GetCachedVersions(std::string_view bundleName) {
    Asked("GetCachedVersions");
    return ListVersions(bundleName);
}

bool Caching::ClearCachedVersion(std::string_view bundleName, Hash128 hash) {
    Asked("ClearCachedVersion");
    return ClearVersion(bundleName, hash);
}

std::vector<Hash128> Caching::DropInvalidLeadingVersions(std::string_view bundleName) {
    Asked("DropInvalidLeadingVersions");
    std::vector<Hash128> dropped;
    // Stops at the first valid version. From a list of invalid, A, B it removes one entry; from A,
    // invalid it removes none.
    for (const Hash128& version : ListVersions(bundleName)) {
        if (version.isValid()) break;
        ClearVersion(bundleName, version);
        dropped.push_back(version);
    }
    return dropped;
}

CachedPack Caching::Find(std::string_view url, Hash128 hash) {
    Asked("Find");
    // The verified stamp is left empty; OpenStored reads it from disk when it is needed. A name
    // that is not valid simply comes back as not stored.
    CachedPack found{BundleNameFromUrl(url), hash, {}, std::nullopt};
    if (auto file = StoredFile(found.bundleName, hash)) found.file = std::move(*file);
    return found;
}

bool Caching::ClearCache() {
    bool ok = true;
    // ClearFolder stands on the left so that it still runs for the remaining caches once one has
    // failed.
    for (const CacheRecord* c : ValidCaches()) ok = ClearFolder(c->folder) && ok;
    return ok;
}

bool Caching::IsVersionCached(std::string_view url, Hash128 hash) {
    return Find(url, hash).stored();
}

std::string Caching::BundleNameFromUrl(std::string_view url) {
    // The query goes first, since it may hold slashes of its own: "dir/pack?v=a/b" gives "pack".
    // An address ending in a slash gives an empty name, which is then not found as a pack.
    url = url.substr(0, url.find_first_of("?#"));
    const auto slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

AssetResult<fs::path> Caching::PathForVersion(std::string_view bundleName, Hash128 hash) {
    Asked("PathForVersion");
    if (const std::string problem = PackNames::BundleNameProblem(bundleName); !problem.empty()) {
        return AssetError{"pack name '" + std::string(bundleName) + "' " + problem};
    }
    if (!hash.isValid()) return AssetError{PackPrefix(bundleName) + "no version asked for"};
    if (auto data = StoredFile(bundleName, hash)) return std::move(*data);
    return AssetError{PackPrefix(bundleName) + "version " + hash.ToString() +
                      " is not in the cache"};
}

AssetResult<PendingStore> Caching::BeginStore(std::string_view bundleName, Hash128 hash) {
    Asked("BeginStore");
    if (const std::string problem = StoreArgumentsProblem(bundleName, hash); !problem.empty()) {
        return AssetError{problem};
    }
    const Cache cache = CurrentCache();
    const CacheRecord* record = Lookup(cache.handle_, cache.generation_);
    if (!record) return AssetError{PackPrefix(bundleName) + "there is no valid cache for writing"};

    const fs::path incoming = IncomingFolder(record->folder);
    std::error_code ec;
    // Made again because the folder may have been deleted since the cache was added.
    fs::create_directories(incoming, ec);
    if (ec)
        return AssetError{PackPrefix(bundleName) + "cannot create '" + incoming.string() +
                          "': " + ec.message()};
    Registry& r = State();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id keeps two processes sharing a cache apart, the counter two stores in one
        // process, as in "p-<hash>-812-0.part".
        const fs::path temp = incoming / (std::string(bundleName) + "-" + hash.ToString() + "-" +
                                          std::to_string(::getpid()) + "-" +
                                          std::to_string(r.tempCounter++) + ".part");
        // O_EXCL makes the check and the creation one step, so an existing file is never taken
        // over. The empty file then holds the name until the caller writes to it.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            PendingStore store;
            store.name_ = std::string(bundleName);
            store.hash_ = hash;
            store.file_ = temp;
            return store;
        }
        // Only a taken name is worth another try; errors such as a full disk or missing permission
        // would repeat.
        if (errno != EEXIST) {
            return AssetError{PackPrefix(bundleName) + "cannot create '" + temp.string() +
                              "': " + std::strerror(errno)};
        }
    }
    return AssetError{PackPrefix(bundleName) + "cannot find a free temporary name"};
}

PendingStore::~PendingStore() {
    Abort();
}

// The members have their defaults by now, so the Abort inside the assignment finds no file and
// does nothing.
PendingStore::PendingStore(PendingStore&& other) noexcept {
    *this = std::move(other);
}

PendingStore& PendingStore::operator=(PendingStore&& other) noexcept {
    if (this == &other) return *this;
    // Lets go of the file held so far before taking the other one; otherwise a temporary file
    // would be left with no owner.
    Abort();
    name_ = std::move(other.name_);
    hash_ = other.hash_;
    file_ = std::move(other.file_);
    validatorFile_ = std::move(other.validatorFile_);
    resumable_ = other.resumable_;
    have_ = other.have_;
    validator_ = std::move(other.validator_);
    total_ = other.total_;
    // A moved-from path may still hold its old text. Left so, the other store's destructor would
    // delete the file this one now owns.
    other.file_.clear();
    other.validatorFile_.clear();
    return *this;
}

void PendingStore::Abort() {
    if (file_.empty()) return;
    // A resumable file is kept for the next attempt, which sees what it holds by then.
    if (!resumable_) std::move(*this).Drop();
    file_.clear();
}

void PendingStore::Drop() && {
    if (file_.empty()) return;
    // Deletes only inside the incoming folder of a valid cache. If that cache was removed
    // meanwhile, the file stays on disk and the store merely forgets it.
    if (OwnerOfTemp(file_)) {
        RemoveQuietly(file_);
        RemoveQuietly(ValidatorPathOf(file_));
    }
    file_.clear();
}

AssetResult<CachedPack> PendingStore::Commit() && {
    AssetResult<Hash128> written =
        AssetError{"the download file '" + file_.string() + "' is missing"};
    // When a check fails, the error set above is passed on, and the other Commit reports and
    // cleans up, so both ways end in one place.
    if (!file_.empty() && OwnerOfTemp(file_) && IsRegularFile(file_)) {
        written = Hash128::ComputeFile(file_);
        // On disk before it gets its final name, so a power cut cannot leave a short file there.
        if (written) detail::SyncPath(file_);
    }
    return std::move(*this).Commit(written);
}

AssetResult<CachedPack> PendingStore::Commit(const AssetResult<Hash128>& written) && {
    Asked("Commit");
    const std::string name = name_;
    const Hash128 hash = hash_;
    // Taken out of the store at once, so the destructor has nothing to abort. From here on this
    // function deletes the file or moves it into place.
    const fs::path tempFile = std::move(file_);
    file_.clear();
    const CacheRecord* owner = tempFile.empty() ? nullptr : OwnerOfTemp(tempFile);
    if (!owner) {
        return AssetError{PackPrefix(name) + "the download file '" + tempFile.string() +
                          "' is in no cache; nothing was cached"};
    }
    // Removes the validator along with the bytes, so the next attempt starts from nothing and does
    // not continue a file that was refused.
    auto fail = [&](std::string text) -> AssetResult<CachedPack> {
        RemoveQuietly(tempFile);
        RemoveQuietly(ValidatorPathOf(tempFile));
        return AssetError{std::move(text)};
    };
    if (!IsRegularFile(tempFile)) {
        return fail(PackPrefix(name) + "the download file '" + tempFile.string() +
                    "' is missing; nothing was cached");
    }
    if (!written) return fail(PackPrefix(name) + written.error() + "; nothing was cached");
    // This is where a resumed download that joined bytes of two different files is caught: the
    // whole file is hashed, not only the new part.
    if (*written != hash) {
        std::error_code ec;
        const auto size = fs::file_size(tempFile, ec);
        return fail(PackPrefix(name) + "the downloaded bytes (" + std::to_string(size) +
                    ") are version " + written->ToString() + ", not the requested version " +
                    hash.ToString() + "; nothing was cached");
    }

    const fs::path folder = VersionFolder(owner->folder, name, hash);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return fail(PackPrefix(name) + "cannot create '" + folder.string() + "': " + ec.message() +
                    "; nothing was cached");
    }
    const fs::path data = folder / Caching::kDataFileName;
    // A stamp from an earlier copy of this version must not vouch for the new bytes.
    RemoveQuietly(folder / Caching::kVerifiedFileName);
    // Replaces an earlier copy in one step, so a reader sees the old file or the new one. If it
    // fails, an earlier copy stays without its stamp and is checked when read.
    fs::rename(tempFile, data, ec);
    if (ec) {
        return fail(PackPrefix(name) + "cannot move the download into '" + data.string() +
                    "': " + ec.message() + "; nothing was cached");
    }
    RemoveQuietly(ValidatorPathOf(tempFile));
    // A partial download of this version left by another attempt is of no use any more, unless
    // a download still writes it (it then commits the same version itself).
    const fs::path partial = PartialPath(IncomingFolder(owner->folder), name, hash);
    // If the committed file was the partial itself, the rename has already taken it away.
    if (partial != tempFile) {
        if (const int fd = ::open(partial.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
            // Does not wait: a lock held elsewhere means the file is in use and it is left alone.
            // Closing the descriptor gives the lock up again.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                RemoveQuietly(partial);
                RemoveQuietly(ValidatorPathOf(partial));
            }
            ::close(fd);
        }
    }
    // The listing puts the most recently stored version first.
    fs::last_write_time(data, fs::file_time_type::clock::now(), ec);
    // The bytes hashed to the version just now: a reader may trust them while they keep this
    // stamp. Without the stamp they are simply checked as they are read.
    std::optional<detail::FileStamp> stamp = detail::StampOf(data);
    // Taken after the rename and the new time, so neither changes the file behind the stamp. If it
    // cannot be written, the answer carries none either, and the version still counts as stored.
    if (stamp && !detail::WriteStamp(folder / Caching::kVerifiedFileName, *stamp)) stamp.reset();
    // The folder is not synced: the file's bytes are, so a power cut can only lose the rename,
    // which leaves the download in the incoming folder, where the next attempt hashes it again.
    return CachedPack{name, hash, data, stamp};
}

AssetResult<PendingStore> Caching::BeginPartialStore(std::string_view bundleName, Hash128 hash) {
    Asked("BeginPartialStore");
    if (const std::string problem = StoreArgumentsProblem(bundleName, hash); !problem.empty()) {
        return AssetError{problem};
    }
    const Cache cache = CurrentCache();
    const CacheRecord* record = Lookup(cache.handle_, cache.generation_);
    if (!record) return AssetError{PackPrefix(bundleName) + "there is no valid cache for writing"};
    const fs::path incoming = IncomingFolder(record->folder);
    std::error_code ec;
    fs::create_directories(incoming, ec);
    if (ec)
        return AssetError{PackPrefix(bundleName) + "cannot create '" + incoming.string() +
                          "': " + ec.message()};
    DropPartialsBut(incoming, bundleName, hash);
    PendingStore store;
    const fs::path file = PartialPath(incoming, bundleName, hash);
    // With neither O_EXCL nor O_TRUNC, an existing file is opened with its bytes intact and a
    // missing one is created empty.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return AssetError{PackPrefix(bundleName) + "cannot create '" + file.string() +
                          "': " + std::strerror(errno)};
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the size belongs to the file just opened.
    const bool measured = ::fstat(fd, &info) == 0;
    ::close(fd);
    store.name_ = std::string(bundleName);
    store.hash_ = hash;
    store.file_ = file;
    // Makes Abort leave the file in place when the store is destroyed or assigned over; Drop and a
    // failed Commit still delete it.
    store.resumable_ = true;
    store.validatorFile_ = ValidatorPathOf(file);
    // With 700 bytes left from the last attempt, have() is 700. This is a snapshot: it does not
    // follow later writes.
    store.have_ = measured ? static_cast<std::uint64_t>(info.st_size) : 0;
    std::tie(store.validator_, store.total_) = ReadValidator(store.validatorFile_);
    return store;
}

void Caching::DropOtherPartials(std::string_view bundleName, Hash128 hash) {
    Asked("DropOtherPartials");
    const Cache cache = CurrentCache();
    const CacheRecord* record = Lookup(cache.handle_, cache.generation_);
    // Without a valid current cache this does nothing. Partials in other caches are not touched.
    if (record) DropPartialsBut(IncomingFolder(record->folder), bundleName, hash);
}

AssetResult<PackArchive> Caching::OpenStored(const CachedPack& stored) {
    if (!stored.stored()) {
        return AssetError{PackPrefix(stored.bundleName) + "version " + stored.hash.ToString() +
                          " is not in the cache"};
    }
    AssetResult<PackArchive> archive = AssetError{""};
    // A stamp from a commit saves reading the file beside the data. After Find there is none, so
    // it is read from disk.
    const auto stamp = stored.verified
                           ? stored.verified
                           : detail::ReadStamp(stored.file.parent_path() / kVerifiedFileName);
    if (stamp) {
        archive =
            PackArchive::FromFile(stored.bundleName, stored.file, PackArchive::Limits{}, *stamp);
    } else {
        archive = PackArchive::FromFile(stored.bundleName, stored.file);
    }
    if (!archive) {
        // Clears the version from every valid cache, not only the copy that failed, so a later
        // Find cannot come upon another copy of it.
        ClearCachedVersion(stored.bundleName, stored.hash);
        return AssetError{archive.error() + "; version " + stored.hash.ToString() +
                          " was removed from the cache"};
    }
    return archive;
}

bool Caching::WritePartialValidator(const fs::path& validatorFile, std::string_view validator,
                                    std::uint64_t total) {
    // A line break would spoil the two-line format ReadValidator expects, so such a validator is
    // treated as none. Removing a file that is not there counts as success.
    if (validator.empty() || validator.find('\n') != std::string_view::npos) {
        std::error_code ec;
        fs::remove(validatorFile, ec);
        return !ec;
    }
    // Written beside the target and renamed over it, so a reader finds the old pair or the new
    // one, not half of it. No registry state is used, which lets other threads call this.
    fs::path temp = validatorFile;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << validator << "\n" << total << "\n";
        // The old validator is still in place when writing fails. The inner block closes the
        // stream before the rename.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temp, validatorFile, ec);
    return !ec;
}

namespace detail {

void CachingTestHooks::Reset() {
    Registry& r = State();
    r.caches.clear();
    r.current = -1;
    r.ready = true;
    // Index 0 will be given out again, so a new generation is what keeps older handles from naming
    // the next cache added. The observer stays set.
    ++r.generation;
}

void CachingTestHooks::SetReady(bool ready) {
    State().ready = ready;
}

void CachingTestHooks::SetObserver(void (*observer)(std::string_view question)) {
    gObserver = observer;
}

}  // namespace detail
