#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/AssetResult.h"
#include "platform/assets/Hash128.h"
#include "platform/engine/Asset.h"

class PackArchive;
class PackWriter;

// The list of packs on the server and the current version of each. It travels as an object
// named "AssetBundleManifest" inside its own pack, which is named by the platform folder word;
// a loaded manifest pack gives it by LoadAsset<AssetBundleManifest>("AssetBundleManifest").
class AssetBundleManifest : public Asset {
public:
    static constexpr std::string_view kObjectName = "AssetBundleManifest";
    static constexpr std::string_view kEntryPath = "AssetBundleManifest.json";
    // The folder word of this platform's content build; the manifest pack carries this name.
    static constexpr std::string_view kPlatformFolderName = "Linux";

    // Pack names in the manifest's order.
    std::vector<std::string> GetAllAssetBundles() const;
    // The zero hash for a name the manifest does not list.
    Hash128 GetAssetBundleHash(std::string_view bundleName) const;

    // Fails for an unusable name, a name listed already, or the zero hash.
    AssetResult<void> Add(std::string bundleName, Hash128 hash);

    std::string ToJson() const;
    // `where` names the source in error texts.
    static AssetResult<AssetBundleManifest> FromJson(std::string_view json, std::string_view where);

    // The manifest object of a manifest pack: no value and no error when the pack holds none.
    static AssetResult<std::optional<AssetBundleManifest>> LoadFrom(const PackArchive& pack);
    AssetResult<void> WriteTo(PackWriter& pack) const;

private:
    std::vector<std::pair<std::string, Hash128>> bundles_;
};
