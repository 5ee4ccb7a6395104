/*
 * Lists the server's content packs and loads them as coroutines that report through callbacks.
 * Work on a pack starts by making the app's cache folder current and waiting until the cache is
 * ready. The manifest then supplies the pack's hash, or the cache's first listed version stands in
 * when there is no manifest. LoadBundle hands over a pack already in memory or sends a request,
 * watching it for stalls, and DeliverPack checks the result before passing it on.
 */
#include "src/bundles/BundleManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/assets/Caching.h"
#include "platform/assets/WebRequestAssetBundle.h"
#include "platform/engine/Device.h"
#include "platform/engine/Time.h"
#include "src/app/AppConfigManager.h"
#include "src/bundles/RequestStatus.h"

namespace fs = std::filesystem;

namespace Vexo::AssetBundles {

namespace {

const Data::AppConfig& Config() {
    return Data::AppConfigManager::Instance()->Config();
}

// Joins like a file path: one "/" between the parts unless the base ends with one already.
std::string JoinPath(const std::string& base, const std::string& name) {
    // "packs" and "packs/" both give "packs/menu" for the name "menu"; an empty base gives the
    // bare name, without a leading slash.
    if (base.empty() || base.back() == '/') return base + name;
    return base + "/" + name;
}

// Equal up to floating-point rounding: a relative difference below one millionth.
bool Approximately(float a, float b) {
    // The tolerance scales with the larger value: near 0.5 it is about 0.0000005. The tiny floor
    // matters when both are 0, since a strict comparison of 0 with 0 would call them different,
    // and a download still at 0 would not count as stalled.
    const float largest = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) <
           std::max(1e-6f * largest, std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace

// A manifest request as the waiting routine sees it.
struct BundleManager::PendingManifest {
    RequestStatus status = RequestStatus::Waiting;
    std::shared_ptr<AssetBundleManifest> manifest;
    std::optional<std::string> error;
};

std::string BundleManager::ManifestUrl() const {
    // No separator is added here or in ListRoutine, unlike JoinPath, so the configured base has to
    // bring its own trailing slash.
    return Config().serverBaseUrl + std::string(AssetBundleManifest::kPlatformFolderName);
}

std::string BundleManager::CacheFolder() const {
    // The subfolder must be a relative path: joining an absolute one with this operator would
    // discard the persistent data path.
    return (fs::path(Application::persistentDataPath()) / Config().cacheSubfolder).string();
}

void BundleManager::Start() {
    if (validateCacheOnStart) ValidateCache();
}

// Called again by each operation that needs the cache, so it must stay cheap to repeat: once the
// app's folder is current, it returns after comparing paths. False means no usable cache, and
// callers must stop there.
bool BundleManager::ValidateCache() {
    const std::string folder = CacheFolder();
    const Cache current = Caching::currentCacheForWriting();
    if (current.valid() &&
        fs::path(current.path()).lexically_normal() == fs::path(folder).lexically_normal()) {
        Log("[ValidateCache]: Using existing cache at: " + current.path());
        return true;
    }
    // The overloads taking an error code don't throw. The code itself is not examined; whether the
    // folder works is decided by the cache's validity below.
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        Log("[ValidateCache]: Creating cache folder: " + folder);
        fs::create_directories(folder, ec);
    }
    // The folder may be registered already without being the current one for writing, so it is
    // looked up first and added only when that finds nothing.
    Cache cache = Caching::GetCacheByPath(folder);
    if (!cache.valid()) cache = Caching::AddCache(folder);
    if (!cache.valid()) {
        Log("[ValidateCache]: INVALID CACHE!");
        return false;
    }
    Caching::SetCurrentCacheForWriting(cache);
    Log("[ValidateCache]: Created new cache at: " + cache.path() +
        ", isReady: " + (Caching::ready() ? "True" : "False"));
    return true;
}

void BundleManager::ListBundles(const std::string& manifestUrl, ProgressCallback /*progress*/,
                                ListCallback complete) {
    StartCoroutine(ListRoutine(manifestUrl, std::move(complete)));
}

// Parameters are taken by value because the coroutine outlives the call that started it; a
// reference to the caller's string would dangle after the first suspension. The other routines
// here follow the same rule.
Routine BundleManager::ListRoutine(std::string manifestUrl, ListCallback complete) {
    if (!ValidateCache()) {
        if (complete) complete(std::nullopt, "Invalid Cache.");
        co_return;
    }
    while (!Caching::ready()) co_await NextFrame();

    auto pending = std::make_shared<PendingManifest>();
    co_await WaitForManifest(manifestUrl, pending, false);

    if (!pending->manifest) {
        if (complete) complete(std::nullopt, pending->error);
        co_return;
    }
    std::vector<BundleInfo> bundles;
    for (const std::string& name : pending->manifest->GetAllAssetBundles()) {
        // Both addresses are filled in, so each listed entry passes IsValid and a later download
        // takes the manifest route.
        bundles.emplace_back(name, Config().serverBaseUrl + name, manifestUrl);
    }
    if (complete) complete(std::move(bundles), std::nullopt);
}

// `complete` must be set, as it is called without a test. Each way out calls it once, which is
// what lets WaitForManifest stop waiting.
Routine BundleManager::DownloadManifest(std::string manifestUrl, ManifestCallback complete) {
    if (!ValidateCache()) {
        complete(nullptr, "Invalid Cache.");
        co_return;
    }
    while (!Caching::ready()) co_await EndOfFrame();

    Log(manifestUrl);
    WebRequestAssetBundle request = WebRequestAssetBundle::GetAssetBundle(manifestUrl);
    request.SetTimeout(Config().manifestRequestTimeout);
    request.SetRequestHeader("User-Agent", GetUserAgent());
    request.Send();
    while (!request.isDone()) co_await NextFrame();

    const std::string code = " (" + std::to_string(request.responseCode()) + ")";
    if (std::shared_ptr<AssetBundle> pack = request.assetBundle()) {
        // Unloaded at once, keeping the manifest object; no other request sees the pack.
        auto manifest = pack->TryLoadAsset<AssetBundleManifest>(AssetBundleManifest::kObjectName);
        pack->Unload(false);
        if (!manifest) {
            complete(nullptr, "Manifest error: " + manifest.error() + code);
        } else {
            complete(*manifest, std::nullopt);
        }
    } else {
        complete(nullptr, "Manifest error: " + request.error() + code);
    }
}

Routine BundleManager::WaitForManifest(std::string manifestUrl,
                                       std::shared_ptr<PendingManifest> pending, bool logOutcome) {
    StartCoroutine(DownloadManifest(manifestUrl, [this, pending, manifestUrl, logOutcome](
                                                     std::shared_ptr<AssetBundleManifest> manifest,
                                                     std::optional<std::string> error) {
        if (logOutcome) {
            Log(error ? "Failed to download manifest " + *error
                      : "Success downloading manifest: " + manifestUrl);
        }
        if (manifest) {
            pending->manifest = std::move(manifest);
            pending->status = RequestStatus::Success;
        } else {
            pending->error = std::move(error);
            pending->status = RequestStatus::Fail;
        }
    }));
    // The raw pointer stays good because this routine's own `pending` parameter holds the object
    // for as long as the routine is suspended.
    co_await Until([p = pending.get()] { return p->status != RequestStatus::Waiting; });
}

void BundleManager::DownloadAssetBundle(const BundleInfo& bundleInfo, ProgressCallback progress,
                                        LocationCallback locationFound, BundleCallback complete) {
    // Stale versions at the head of the list would be taken for the cached one.
    if (!bundleInfo.name.empty()) {
        const std::vector<Hash128> dropped = Caching::DropInvalidLeadingVersions(bundleInfo.name);
        Log("Attempting to clean up cached versions for: " + bundleInfo.name);
        for (const Hash128& version : dropped) Log("-- Deleting " + version.ToString());
    }
    StartCoroutine(DownloadAndCacheAssetBundle(bundleInfo, std::move(progress),
                                               std::move(locationFound), std::move(complete)));
}

Routine BundleManager::DownloadAndCacheAssetBundle(BundleInfo bundleInfo, ProgressCallback progress,
                                                   LocationCallback locationFound,
                                                   BundleCallback complete) {
    Log("DownloadAndCacheAssetBundle: " + bundleInfo.Description());
    if (!ValidateCache()) {
        if (complete) complete(nullptr, "Invalid Cache.");
        co_return;
    }
    while (!Caching::ready()) co_await NextFrame();

    // A failed manifest request is not reported to the caller: control drops through to the cached
    // version, so a pack stored earlier can still load without the server's listing.
    if (bundleInfo.IsValid()) {
        auto pending = std::make_shared<PendingManifest>();
        co_await WaitForManifest(*bundleInfo.manifestUrl, pending, true);
        if (pending->status == RequestStatus::Success && pending->manifest) {
            const Hash128 hash = pending->manifest->GetAssetBundleHash(bundleInfo.name);
            co_await LoadBundle(*bundleInfo.webUrl, hash, std::move(progress),
                                std::move(locationFound), std::move(complete));
            // The callbacks have been moved away by now, so running on into the cached route would
            // pass on emptied ones and load twice.
            co_return;
        }
    }
    // No server listing to go by: the version the cache lists first.
    const Hash128 cached = HashForCachedBundle(bundleInfo.name);
    co_await LoadBundleFromCache(bundleInfo.name, cached, std::move(progress),
                                 std::move(locationFound), std::move(complete));
}

// Still builds a server address, since LoadBundle asks the cache by address and hash. When the
// cache lacks that version, the location is reported as Web and a request follows.
Routine BundleManager::LoadBundleFromCache(std::string bundleName, Hash128 hash,
                                           ProgressCallback progress,
                                           LocationCallback locationFound,
                                           BundleCallback complete) {
    Log(bundleName);
    const std::string url = JoinPath(Config().serverBaseUrl, bundleName);
    co_await LoadBundle(url, hash, std::move(progress), std::move(locationFound),
                        std::move(complete));
}

Routine BundleManager::LoadBundle(std::string url, Hash128 hash, ProgressCallback progress,
                                  LocationCallback locationFound, BundleCallback complete) {
    Log(url);
    // The one question to the cache; the request goes by the same answer.
    CachedPack found = Caching::Find(url, hash);
    // Reported before memory is searched, so a pack that is already loaded also gets a location
    // first.
    if (locationFound) locationFound(found.stored() ? BundleLocation::Cache : BundleLocation::Web);

    const std::string name = found.bundleName;
    // The match is by name alone; the hash is not compared. This way out reports no progress, only
    // completion.
    for (const auto& loaded : AssetBundle::GetAllLoadedAssetBundles()) {
        if (loaded->name() != name) continue;
        Log("Bundle found in memory! Name: " + loaded->name());
        if (complete) complete(loaded, std::nullopt);
        co_return;
    }

    // Limits the time without any change in progress, not the whole download. With a limit of 10
    // s, a pack that moves a little every 9 s is never aborted, however long it takes.
    const double stallLimit = Config().downloadRequestTimeout;
    double stalledTime = 0;
    float lastProgress = 0;
    bool aborted = false;
    bool delivered = false;
    WebRequestAssetBundle request = WebRequestAssetBundle::GetAssetBundle(url, std::move(found));
    request.SetRequestHeader("User-Agent", GetUserAgent());
    // The outcome is handed on when the request reports it (the request lives in this routine,
    // and its callback never runs once it is gone); the loop only watches progress and stalls.
    request.SetCompletedCallback([&](const WebRequestAssetBundle& done) {
        delivered = true;
        // A quick download can finish between two looks: listeners still see it whole.
        DeliverPack(done, hash, progress && !Approximately(lastProgress, 1.0f) ? progress : nullptr,
                    complete);
    });
    // Sent only after the callback is set, so an immediate completion can't be missed.
    request.Send();
    // Counted from the frame of sending: this loop's first turn runs in it.
    while (!delivered) {
        const float current = request.downloadProgress();
        if (Approximately(current, lastProgress)) {
            // Unscaled time, so slowing or pausing the game clock does not hold up the stall
            // limit.
            stalledTime += Time::unscaledDeltaTime();
            // The aborted request completes with its error on a later frame.
            if (stalledTime > stallLimit && !aborted) {
                request.Abort();
                // The stalled time stays above the limit while the loop waits for the completion,
                // so without this flag Abort would be repeated every frame.
                aborted = true;
            }
        } else {
            stalledTime = 0;
        }
        lastProgress = current;
        if (progress) progress(current);
        co_await NextFrame();
    }
}

// `finalProgress` is null when the loop has already reported 1. If its last look saw 0.6, the
// listener gets the missing 1 here, just before `complete`, and only for a pack that passed the
// check.
void BundleManager::DeliverPack(const WebRequestAssetBundle& request, Hash128 hash,
                                const ProgressCallback& finalProgress,
                                const BundleCallback& complete) {
    const std::string& name = request.bundleName();
    if (std::shared_ptr<AssetBundle> pack = request.assetBundle()) {
        // Checked whole before anyone is told it is ready: a pack that cannot be built leaves
        // neither memory nor the cache holding it.
        if (std::string fault = CheckBundle(*pack); !fault.empty()) {
            // True also destroys the assets CheckBundle has loaded, whereas the manifest's pack is
            // unloaded with false to keep its object.
            pack->Unload(true);
            Caching::ClearCachedVersion(name, hash);
            Debug::LogWarning("[BundleManager] Refused pack '" + name + "': " + fault);
            if (complete) complete(nullptr, kBadPackError + fault);
            return;
        }
        if (finalProgress) finalProgress(1.0f);
        if (complete) complete(pack, std::nullopt);
    } else if (hash.isValid() && request.isCached()) {
        // The version arrived whole (its hash matched) but does not open as a pack.
        Caching::ClearCachedVersion(name, hash);
        Debug::LogWarning("[BundleManager] Refused pack '" + name + "': " + request.error());
        if (complete) complete(nullptr, kBadPackError + request.error());
    } else if (complete) {
        // Other request failures leave the cache alone and carry the response code, as in "(404)",
        // without the bad-pack prefix.
        complete(nullptr, "Bundle Error: " + request.error() + " (" +
                              std::to_string(request.responseCode()) + ")");
    }
}

// Loads and finishes the assets one by one, all within this call, and returns the first fault; an
// empty string means the pack passed. An entry that loads as null without an error is skipped.
std::string BundleManager::CheckBundle(AssetBundle& pack) {
    for (const std::string& entry : pack.GetAllAssetNames()) {
        auto asset = pack.TryLoadAsset(entry, typeid(Asset));
        if (!asset) return asset.error();
        if (*asset) {
            if (std::string fault = (*asset)->FinishLoading(); !fault.empty()) return fault;
        }
    }
    return {};
}

// Does not wait for the cache, unlike the routines: if it isn't ready yet, the answer is a default
// hash, the same as for a pack with no cached versions.
Hash128 BundleManager::HashForCachedBundle(const std::string& bundleName) {
    if (ValidateCache() && Caching::ready()) {
        const std::vector<Hash128> versions = Caching::GetCachedVersions(bundleName);
        Log("Listing cached versions for: " + bundleName);
        const std::string cachePath = Caching::currentCacheForWriting().path();
        for (const Hash128& version : versions) {
            Log("- Cached version: " + version.ToString() + " at " + cachePath + " is " +
                (version.isValid() ? "" : "not ") + "valid.");
        }
        return versions.empty() ? Hash128() : versions.front();
    }
    Log("Failed to validate cache!");
    return Hash128();
}

bool BundleManager::IsBundleInCache(const BundleInfo& bundleInfo) {
    // Judges only the version listed first. Valid ones behind an invalid head don't count until
    // DownloadAssetBundle has dropped the head.
    return HashForCachedBundle(bundleInfo.name).isValid();
}

void BundleManager::ClearCache() {
    // Validating first makes the app's folder the current cache before clearing. A failure is only
    // logged; the caller isn't told.
    if (!ValidateCache() || !Caching::ClearCache()) {
        Log("Failed to clear cache, it is probably in use.");
    }
}

std::string BundleManager::GetUserAgent() const {
    return "Skavo/1.0 (" + SystemInfo::operatingSystem() + "; " + SystemInfo::deviceModel() + ") " +
           kEngineName;
}

void BundleManager::Log(const std::string& message) const {
    // Filters only these messages; refused packs are warned about directly, whatever the level.
    if (logLevel == LogLevel::Debug) Debug::Log("[BundleManager] " + message);
}

}  // namespace Vexo::AssetBundles
