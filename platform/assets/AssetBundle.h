#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/assets/AssetResult.h"
#include "platform/assets/PackArchive.h"
#include "platform/engine/Asset.h"

class AssetBundleRequest;
namespace detail {
class PackContents;
}

// A content pack loaded in memory. Packs stay loaded, and listed by GetAllLoadedAssetBundles,
// until Unload; a handle kept after that reads as not loaded. Only one pack of a name can be
// loaded at a time. Main thread only.
//
// Assets are found by name: the entry's path ("prefabs/Scene.prefab.json"), its path without
// its kind's suffix ("prefabs/Scene"), or its asset name ("Scene"). Asking for typeid(Asset)
// reads each entry as its own type (PackAssetTypes).
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    static AssetResult<std::shared_ptr<AssetBundle>> LoadFromMemory(
        std::string name, std::vector<std::uint8_t> bytes);
    // Named after the file.
    static AssetResult<std::shared_ptr<AssetBundle>> LoadFromFile(
        const std::filesystem::path& file);
    static AssetResult<std::shared_ptr<AssetBundle>> LoadFromFile(const std::filesystem::path& file,
                                                                  std::string name);
    // A pack opened and checked already; it takes the archive's name.
    static AssetResult<std::shared_ptr<AssetBundle>> LoadFromArchive(PackArchive archive);

    // In the order they were loaded.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    const std::string& name() const { return name_; }
    bool isLoaded() const;
    // Every entry path, sorted; empty once unloaded.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view assetName) const;

    // None when the pack holds no such asset, or it fails to load (logged).
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view assetName) {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetName, typeid(T)));
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view assetName, std::type_index type);

    // A null value without an error when the pack holds no such asset.
    template <class T>
    AssetResult<std::shared_ptr<T>> TryLoadAsset(std::string_view assetName) {
        auto asset = TryLoadAsset(assetName, typeid(T));
        if (!asset) return AssetError{asset.error()};
        return std::dynamic_pointer_cast<T>(*asset);
    }
    AssetResult<std::shared_ptr<Asset>> TryLoadAsset(std::string_view assetName,
                                                     std::type_index type);

    // Every asset of the type (each entry as its own type for typeid(Asset)), now. Failures are
    // logged and left out.
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::type_index type = typeid(Asset));
    // The same over the coming frames; the request finishes on a later frame than this call.
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(std::type_index type = typeid(Asset));
    template <class T>
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync() {
        return LoadAllAssetsAsync(typeid(T));
    }

    // Takes the pack out of memory. With unloadAllLoadedObjects every object instantiated from
    // its prefabs is destroyed (at the end of the frame); without, they stay as they are.
    void Unload(bool unloadAllLoadedObjects);

    // The loaded contents, shared with the assets made from them.
    const std::shared_ptr<detail::PackContents>& contents() const { return contents_; }

    struct Key {
        explicit Key() = default;
    };
    AssetBundle(Key, std::shared_ptr<detail::PackContents> contents);
    ~AssetBundle();

private:
    std::string name_;
    std::shared_ptr<detail::PackContents> contents_;
};
