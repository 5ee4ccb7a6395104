#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/Hash128.h"
#include "src/app/Singleton.h"
#include "src/bundles/BundleInfo.h"

class WebRequestAssetBundle;

namespace Vexo::AssetBundles {

// The on-device pack cache and the way to the server's packs. Lists the packs the server's
// manifest names, and gets a pack in the version the manifest names (from the cache when it
// holds that version, else from the web), or, without a manifest, in the version the cache
// lists first.
//
// Requests run in routines on this component and report on the main thread; each ends with
// exactly one call of its `complete` callback (when given). Nothing is kept between requests:
// every request downloads the manifest afresh.
class BundleManager : public Util::Singleton<BundleManager> {
public:
    enum class LogLevel { None = 0, Debug = 1 };
    enum class BundleLocation { Cache = 0, Web = 1 };

    using ProgressCallback = std::function<void(float progress)>;
    using LocationCallback = std::function<void(BundleLocation location)>;
    using ListCallback = std::function<void(std::optional<std::vector<BundleInfo>> bundles,
                                            std::optional<std::string> error)>;
    using BundleCallback =
        std::function<void(std::shared_ptr<AssetBundle> bundle, std::optional<std::string> error)>;

    bool validateCacheOnStart = true;
    LogLevel logLevel = LogLevel::None;

    // The server base address followed by the platform folder word, which names the manifest.
    std::string ManifestUrl() const;
    std::string CacheFolder() const;

    // Sets up the cache folder as the engine's cache for writing, once; true when usable.
    bool ValidateCache();
    // `progress` is accepted for symmetry and never called.
    void ListBundles(const std::string& manifestUrl, ProgressCallback progress,
                     ListCallback complete);
    // Reports where the pack comes from before any progress, then completes.
    void DownloadAssetBundle(const BundleInfo& bundleInfo, ProgressCallback progress,
                             LocationCallback locationFound, BundleCallback complete);
    // The first cached version of the pack, or the zero hash.
    Hash128 HashForCachedBundle(const std::string& bundleName);
    bool IsBundleInCache(const BundleInfo& bundleInfo);
    void ClearCache();
    std::string GetUserAgent() const;
    void Log(const std::string& message) const;

    // Loads every asset of a pack once (each checked as it loads); empty when all load, else
    // the first fault. A pack that fails is no download: it is reported with this prefix.
    static std::string CheckBundle(AssetBundle& pack);
    static constexpr const char* kBadPackError = "Bad Pack: ";
    static bool IsBadPackError(const std::optional<std::string>& error) {
        return error && error->starts_with(kBadPackError);
    }

    void Start() override;

    // The word that closes the user agent: the engine running the app.
    static constexpr const char* kEngineName = "Kestrani";

    template <class V>
    void Fields(V& v) {
        v("validateCacheOnStart", validateCacheOnStart);
        v("logLevel", logLevel);
    }

private:
    using ManifestCallback = std::function<void(std::shared_ptr<AssetBundleManifest> manifest,
                                                std::optional<std::string> error)>;

    struct PendingManifest;

    Routine DownloadManifest(std::string manifestUrl, ManifestCallback complete);
    // Starts the manifest download and waits until its callback has set the pending status;
    // a pack request logs the outcome.
    Routine WaitForManifest(std::string manifestUrl, std::shared_ptr<PendingManifest> pending,
                            bool logOutcome);
    Routine ListRoutine(std::string manifestUrl, ListCallback complete);
    Routine DownloadAndCacheAssetBundle(BundleInfo bundleInfo, ProgressCallback progress,
                                        LocationCallback locationFound, BundleCallback complete);
    Routine LoadBundleFromCache(std::string bundleName, Hash128 hash, ProgressCallback progress,
                                LocationCallback locationFound, BundleCallback complete);
    Routine LoadBundle(std::string url, Hash128 hash, ProgressCallback progress,
                       LocationCallback locationFound, BundleCallback complete);
    // The finished pack request's outcome to the caller; `finalProgress` (when given) hears 1
    // before a pack is handed over.
    void DeliverPack(const WebRequestAssetBundle& request, Hash128 hash,
                     const ProgressCallback& finalProgress, const BundleCallback& complete);
};

}  // namespace Vexo::AssetBundles
