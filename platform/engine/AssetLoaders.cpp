/*
 * Turns paths and bytes into assets through three tables: loaders by type, providers by scheme,
 * and files already loaded. LoadFile asks the scheme providers first, then checks the path, looks
 * in the cache, reads the file and hands the bytes to Load. Failures come back as a null asset,
 * with the reason in the error text. The tables are function-local statics, so each exists by the
 * time the first registration touches it.
 */
#include "platform/engine/AssetLoaders.h"

#include "platform/engine/FileRead.h"
#include "platform/engine/Json.h"

#include <filesystem>
#include <iterator>
#include <map>
#include <vector>

namespace {
std::map<std::type_index, AssetLoaders::Loader>& Table() {
    static std::map<std::type_index, AssetLoaders::Loader> table;
    return table;
}
// The type is part of the key because one file may be loaded as two kinds of asset. Entries own
// their assets, which stay alive until ClearFileCache.
std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>>& FileCache() {
    static std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>> cache;
    return cache;
}
std::map<std::string, AssetLoaders::Provider>& Schemes() {
    static std::map<std::string, AssetLoaders::Provider> schemes;
    return schemes;
}
}  // namespace

void AssetLoaders::RegisterScheme(const std::string& scheme, Provider provider) {
    Schemes()[scheme] = std::move(provider);
}

bool AssetLoaders::TryScheme(const std::string& path, std::type_index type,
                             std::shared_ptr<Asset>& out, std::string& error) {
    // Only the first colon splits: "mixer:a:b" asks the "mixer" provider for "a:b". An
    // unregistered prefix returns false, and LoadFile then treats the whole text as a file path.
    auto colon = path.find(':');
    if (colon == std::string::npos) return false;
    auto it = Schemes().find(path.substr(0, colon));
    if (it == Schemes().end()) return false;
    out = it->second(path.substr(colon + 1), type, error);
    if (out) out->path = path;
    // True even when the provider gave nothing, so its error stands and the caller does not go on
    // to look for a file.
    return true;
}

void AssetLoaders::Add(std::type_index type, Loader loader) {
    Table()[type] = std::move(loader);
}

bool AssetLoaders::Has(std::type_index type) {
    return Table().count(type) > 0;
}

std::shared_ptr<Asset> AssetLoaders::Load(std::type_index type, std::span<const uint8_t> bytes,
                                          const std::string& path, std::string& error) {
    auto it = Table().find(type);
    if (it == Table().end()) {
        error = "no loader for the type of asset '" + path + "'";
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    try {
        asset = it->second(bytes, path, error);
    } catch (const Json::exception& e) {
        // A loader reading a JSON value of a type it did not expect.
        error = "asset '" + path + "': " + JsonErrorText(e);
        return nullptr;
    }
    if (asset) {
        asset->path = path;
        // A name set by the loader is kept; otherwise "sounds/click.wav" becomes "click".
        if (asset->name.empty()) asset->name = std::filesystem::path(path).stem().string();
    }
    return asset;
}

std::shared_ptr<Asset> AssetLoaders::LoadFile(const std::string& root, const std::string& path,
                                              std::type_index type, std::string& error) {
    namespace fs = std::filesystem;
    if (std::shared_ptr<Asset> provided; TryScheme(path, type, provided, error)) return provided;
    fs::path rel(path);
    // The check is on the text of the path alone, so "a/../b" is refused too, although it would
    // end inside the folder.
    bool escapes = rel.is_absolute() || rel.empty();
    for (const auto& part : rel)
        if (part == "..") escapes = true;
    if (escapes) {
        error = "asset path '" + path + "' must stay inside the content folder";
        return nullptr;
    }
    // The key is the path as written: "a/b" and "a//b" get separate entries.
    auto key = std::make_pair(path, type);
    if (auto it = FileCache().find(key); it != FileCache().end()) return it->second;
    auto bytes = ReadWholeFile<std::vector<uint8_t>>(fs::path(root) / rel, kMaxWholeFileBytes);
    if (!bytes) {
        error = "asset '" + path + "' cannot be read";
        return nullptr;
    }
    auto asset = Load(type, *bytes, path, error);
    // Failures are not kept, so the next request reads the file again.
    if (asset) FileCache()[key] = asset;
    return asset;
}

void AssetLoaders::ClearFileCache() {
    // Assets still held elsewhere survive this; a later LoadFile makes a new object for the same
    // path.
    FileCache().clear();
}
