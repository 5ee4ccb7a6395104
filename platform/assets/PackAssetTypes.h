#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

// Which asset type each entry of a pack is, told by the end of its path. That is the type an
// entry loads as when no type is asked for (LoadAllAssets), and the suffix its asset name
// leaves out. The assets themselves are made by the engine's AssetLoaders table (prefabs
// excepted: they need their pack).
//
// Built in: prefabs (".prefab.json", GameObjectAsset), text (".txt", ".json", ".csv", ".xml",
// ".yaml", ".yml", TextAsset) and the manifest ("AssetBundleManifest.json"). Entries of no
// declared kind are raw bytes (BinaryAsset). A library declares its kinds next to its loader:
//   AssetLoaders::Register<AudioClip>(...);
//   PackAssetTypes::Register<AudioClip>({".ogg", ".wav"});
// Main thread only.
class PackAssetTypes {
public:
    template <class T>
    static void Register(std::vector<std::string> suffixes) {
        Register(typeid(T), std::move(suffixes), {});
    }
    // `accepts` narrows the claim to some entries with those suffixes.
    static void Register(std::type_index type, std::vector<std::string> suffixes,
                         std::function<bool(std::string_view path)> accepts);

    // The type claiming the entry with the longest suffix (a narrower claim wins a tie);
    // BinaryAsset when none does.
    static std::type_index TypeOf(std::string_view path);
    // The file name without the longest claimed suffix, else without its last extension:
    // "prefabs/Scene.prefab.json" is "Scene", "textures/card.png" is "card".
    static std::string AssetName(std::string_view path);
    // Whether an asset of `type` can be made from an entry.
    static bool CanMake(std::type_index type);

    // The built-in types' loaders in the engine's table; safe to call more than once.
    static void RegisterBuiltInLoaders();
};
