/*
 * Decides from an entry's path which asset type it holds and what the asset is called, and
 * supplies loaders for the plain types. Claims tie a type to path suffixes, the longest match
 * wins, and an unclaimed path is a BinaryAsset. They sit in one registry created on first use,
 * which registers the built-in loaders and claims before any lookup or later Register call.
 */
#include "platform/assets/PackAssetTypes.h"

#include <algorithm>
#include <memory>
#include <span>

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/AssetLoaders.h"

namespace {

// An empty accepts means that the suffix alone decides.
struct Claim {
    std::type_index type;
    std::vector<std::string> suffixes;
    std::function<bool(std::string_view)> accepts;

    // The length of the claimed suffix, or -1.
    int Length(std::string_view path) const {
        int best = -1;
        for (const std::string& suffix : suffixes) {
            if (path.size() >= suffix.size() &&
                path.substr(path.size() - suffix.size()) == suffix) {
                best = std::max(best, static_cast<int>(suffix.size()));
            }
        }
        // accepts can only veto a suffix match; it cannot claim a path whose suffix is not listed.
        return best >= 0 && accepts && !accepts(path) ? -1 : best;
    }
};

struct Registry {
    std::vector<Claim> claims;

    Registry() {
        // Runs while the static registry is being constructed, so the function called must not use
        // State() itself.
        PackAssetTypes::RegisterBuiltInLoaders();
        claims.push_back({typeid(GameObjectAsset), {".prefab.json"}, {}});
        claims.push_back(
            {typeid(TextAsset), {".txt", ".json", ".csv", ".xml", ".yaml", ".yml"}, {}});
        claims.push_back({typeid(AssetBundleManifest), {".json"}, [](std::string_view path) {
                              return path == AssetBundleManifest::kEntryPath;
                          }});
    }

    const Claim* Best(std::string_view path) const {
        const Claim* best = nullptr;
        int bestLength = -1;
        for (const Claim& claim : claims) {
            const int length = claim.Length(path);
            if (length < 0) continue;
            // At equal length a claim with an accepts test beats one without, which lets the
            // manifest's path win over TextAsset, both matching ".json". Other ties keep the
            // earlier claim. best is set here, as bestLength is then at least 0.
            const bool narrower = length == bestLength && claim.accepts && !best->accepts;
            if (length > bestLength || narrower) {
                // Points into the claims vector, so the result must not be kept across a Register
                // call.
                best = &claim;
                bestLength = length;
            }
        }
        return best;
    }
};

Registry& State() {
    static Registry registry;
    return registry;
}

std::string_view FileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Replaces the earlier claim of the same type, built-in ones included. Only the path rule changes;
// the loader is registered separately with AssetLoaders.
void PackAssetTypes::Register(std::type_index type, std::vector<std::string> suffixes,
                              std::function<bool(std::string_view)> accepts) {
    auto& claims = State().claims;
    std::erase_if(claims, [&](const Claim& c) { return c.type == type; });
    claims.push_back({type, std::move(suffixes), std::move(accepts)});
}

std::type_index PackAssetTypes::TypeOf(std::string_view path) {
    const Claim* claim = State().Best(path);
    return claim ? claim->type : std::type_index(typeid(BinaryAsset));
}

// Drops the folders and the claimed suffix, or just the last extension if nothing claims the path:
// "ui/Door.prefab.json" gives "Door", an unclaimed "a/b.tar.gz" gives "b.tar".
std::string PackAssetTypes::AssetName(std::string_view path) {
    std::string_view name = FileName(path);
    const Claim* claim = State().Best(path);
    const int length = claim ? claim->Length(path) : -1;
    // A suffix that is the whole file name is not removed, and a leading dot does not count as an
    // extension, so ".txt" keeps its name.
    if (length > 0 && static_cast<std::size_t>(length) < name.size()) {
        name.remove_suffix(static_cast<std::size_t>(length));
    } else if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

bool PackAssetTypes::CanMake(std::type_index type) {
    // Called for its effect: the first use registers the built-in loaders that Has looks for.
    // GameObjectAsset is named apart because no loader is registered for it here.
    State();
    return type == typeid(GameObjectAsset) || AssetLoaders::Has(type);
}

void PackAssetTypes::RegisterBuiltInLoaders() {
    using Bytes = std::span<const std::uint8_t>;
    AssetLoaders::Register<BinaryAsset>(
        [](Bytes bytes, const std::string&, std::string&) -> std::shared_ptr<BinaryAsset> {
            auto asset = std::make_shared<BinaryAsset>();
            asset->bytes.assign(bytes.begin(), bytes.end());
            return asset;
        });
    AssetLoaders::Register<TextAsset>(
        [](Bytes bytes, const std::string&, std::string&) -> std::shared_ptr<TextAsset> {
            auto asset = std::make_shared<TextAsset>();
            asset->text.assign(bytes.begin(), bytes.end());
            return asset;
        });
    AssetLoaders::Register<AssetBundleManifest>(
        [](Bytes bytes, const std::string& path,
           std::string& error) -> std::shared_ptr<AssetBundleManifest> {
            auto manifest = AssetBundleManifest::FromJson(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                "entry '" + path + "'");
            // The loader interface reports failure as a null asset plus a text in error, so the
            // result is translated here.
            if (!manifest) {
                error = manifest.error();
                return nullptr;
            }
            return std::make_shared<AssetBundleManifest>(std::move(manifest).value());
        });
}
