#pragma once
// How each asset type is made from file bytes, so scene files, packs and tools share one
// table. Libraries register their types (audio clips, textures, curves...) in their
// Register...Types() function.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>

#include "platform/engine/Asset.h"

class AssetLoaders {
public:
    using Loader = std::function<std::shared_ptr<Asset>(
        std::span<const uint8_t> bytes, const std::string& path, std::string& error)>;

    template <class T>
    static void Register(std::function<std::shared_ptr<T>(std::span<const uint8_t>,
                                                          const std::string&, std::string&)>
                             fn) {
        Add(typeid(T),
            [fn](std::span<const uint8_t> b, const std::string& p,
                 std::string& e) -> std::shared_ptr<Asset> { return fn(b, p, e); });
    }

    // Makes an asset of `type` from bytes; none with an error when the type has no loader or
    // the bytes are bad.
    static std::shared_ptr<Asset> Load(std::type_index type, std::span<const uint8_t> bytes,
                                       const std::string& path, std::string& error);
    static bool Has(std::type_index type);

    // Reads `path` under `root` (refusing paths that leave it) and loads it; results are
    // kept per path and type, so a file shared by many objects is decoded once.
    static std::shared_ptr<Asset> LoadFile(const std::string& root, const std::string& path,
                                           std::type_index type, std::string& error);
    static void ClearFileCache();

    // Assets that live in code rather than files, named "scheme:name" (e.g. "mixer:Buttons"
    // for an audio output group). LoadFile and pack loading ask the provider first.
    using Provider = std::function<std::shared_ptr<Asset>(
        const std::string& name, std::type_index type, std::string& error)>;
    static void RegisterScheme(const std::string& scheme, Provider provider);
    // True when `path` names a registered scheme; then `out` holds the answer.
    static bool TryScheme(const std::string& path, std::type_index type,
                          std::shared_ptr<Asset>& out, std::string& error);

private:
    static void Add(std::type_index type, Loader loader);
};
