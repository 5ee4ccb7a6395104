/*
 * Keeps the process-wide list of loaded packs and turns archives, byte buffers or files into
 * entries of it. The three ways in converge on LoadFromArchive, which refuses nameless, duplicate
 * or over-budget packs before building the shared contents and listing the bundle. Asset lookups
 * ask the contents for a match first and load that match second, and each checks the loaded state
 * before it touches the archive. Unload ends that state and removes the bundle from the list,
 * after which remaining handles answer as empty or with an error.
 */
#include "platform/assets/AssetBundle.h"

#include <algorithm>

#include "platform/assets/AssetBundleRequest.h"
#include "platform/assets/PackContents.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LoadBudget.h"

namespace {

// The list shares ownership of its bundles, so a pack stays loaded even when the caller drops the
// handle it was given.
std::vector<std::shared_ptr<AssetBundle>>& Loaded() {
    static std::vector<std::shared_ptr<AssetBundle>> loaded;
    return loaded;
}

std::string PackPrefix(const std::string& pack) {
    return "pack '" + pack + "': ";
}

// Empty when no pack of that name is loaded.
std::string DuplicateProblem(const std::string& name) {
    for (const auto& bundle : Loaded()) {
        if (bundle->name() == name) {
            return PackPrefix(name) +
                   "cannot be loaded because a pack of that name is loaded already; unload it "
                   "first";
        }
    }
    return {};
}

}  // namespace

// name_ is declared before contents_, so the name is read before the pointer is moved from;
// swapping the two members in the class would break this.
AssetBundle::AssetBundle(Key, std::shared_ptr<detail::PackContents> contents)
    : name_(contents->name()), contents_(std::move(contents)) {}

// Only reached while loaded when the list itself goes away at exit: the assets let go of the
// pack they came from.
AssetBundle::~AssetBundle() {
    contents_->Unload(false);
}

AssetResult<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromArchive(PackArchive archive) {
    const std::string name = archive.name();
    if (name.empty()) return AssetError{"a pack needs a name to be loaded"};
    // Checked here as well as in the other loaders, because a caller may come straight in with an
    // opened archive.
    if (std::string problem = DuplicateProblem(name); !problem.empty()) {
        return AssetError{std::move(problem)};
    }
    // The pack's share of the loading budget, before anything of it is read.
    std::uint64_t unpacked = 0;
    for (const PackEntry& entry : archive.entries()) unpacked += entry.size;
    // Both limits let an exact fit through: a pack of kPackBytes bytes loads, one byte more is
    // refused.
    if (archive.byteSize() > LoadBudget::kPackBytes)
        return AssetError{PackPrefix(name) + "is " + std::to_string(archive.byteSize()) +
                          " bytes, more than the loading budget of " +
                          std::to_string(LoadBudget::kPackBytes)};
    if (unpacked > LoadBudget::kUnpackedBytes)
        return AssetError{PackPrefix(name) + "holds " + std::to_string(unpacked) +
                          " bytes of content, more than the loading budget of " +
                          std::to_string(LoadBudget::kUnpackedBytes)};
    auto bundle = std::make_shared<AssetBundle>(
        Key{}, std::make_shared<detail::PackContents>(std::move(archive)));
    Loaded().push_back(bundle);
    return bundle;
}

AssetResult<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromMemory(
    std::string name, std::vector<std::uint8_t> bytes) {
    // Checked before the archive is opened, so a refused duplicate costs nothing.
    if (std::string problem = DuplicateProblem(name); !problem.empty()) {
        return AssetError{std::move(problem)};
    }
    auto archive = PackArchive::FromBytes(std::move(name), std::move(bytes));
    if (!archive) return AssetError{archive.error()};
    return LoadFromArchive(std::move(archive).value());
}

AssetResult<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromFile(
    const std::filesystem::path& file) {
    // The extension stays part of the name: "packs/props.bundle" loads as "props.bundle", so a
    // file of the same name from another folder counts as a duplicate while this one is loaded.
    return LoadFromFile(file, file.filename().string());
}

AssetResult<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromFile(
    const std::filesystem::path& file, std::string name) {
    if (std::string problem = DuplicateProblem(name); !problem.empty()) {
        return AssetError{std::move(problem)};
    }
    auto archive = PackArchive::FromFile(std::move(name), file);
    if (!archive) return AssetError{archive.error()};
    return LoadFromArchive(std::move(archive).value());
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    return Loaded();
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // The loop walks a returned copy of the list, since each Unload erases from the real one; the
    // copy also keeps every bundle alive through its own call.
    for (const auto& bundle : GetAllLoadedAssetBundles()) bundle->Unload(unloadAllObjects);
}

bool AssetBundle::isLoaded() const {
    return contents_->loaded();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!isLoaded()) return names;
    for (const PackEntry& entry : contents_->archive()->entries()) names.push_back(entry.path);
    return names;
}

bool AssetBundle::Contains(std::string_view assetName) const {
    return isLoaded() && contents_->Find(assetName, typeid(Asset)).has_value();
}

// Null has two meanings here: a failure, which is logged, or no such asset, which is silent.
// Callers that must tell them apart use TryLoadAsset.
std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view assetName, std::type_index type) {
    auto asset = TryLoadAsset(assetName, type);
    if (!asset) {
        Debug::LogError(asset.error());
        return nullptr;
    }
    return *asset;
}

AssetResult<std::shared_ptr<Asset>> AssetBundle::TryLoadAsset(std::string_view assetName,
                                                              std::type_index type) {
    if (!isLoaded()) {
        return AssetError{PackPrefix(name_) + "is not loaded; cannot load '" +
                          std::string(assetName) + "'"};
    }
    const auto match = contents_->Find(assetName, type);
    // A missing asset is a success holding a null pointer, so callers have to test both the result
    // and the pointer in it.
    if (!match) return std::shared_ptr<Asset>();
    return contents_->Load(*match->entry, match->type);
}

// One bad entry does not stop the rest, so the result can be shorter than the list of matches:
// three matches with one failure give two assets and one log line.
std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(std::type_index type) {
    std::vector<std::shared_ptr<Asset>> assets;
    if (!isLoaded()) return assets;
    for (const auto& match : contents_->FindAll(type)) {
        auto asset = contents_->Load(*match.entry, match.type);
        if (asset) {
            assets.push_back(*asset);
        } else {
            Debug::LogError(asset.error());
        }
    }
    return assets;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(std::type_index type) {
    // shared_from_this needs the bundle to be owned by a shared_ptr, which LoadFromArchive sees
    // to. The request then keeps the handle alive, but does not prevent an Unload.
    return AssetBundleRequest::Start(shared_from_this(), type);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // A second call does nothing, even with a different flag: whatever the first call chose for
    // the loaded objects stands.
    if (!isLoaded()) return;
    contents_->Unload(unloadAllLoadedObjects);
    // This may drop the last reference and destroy the bundle, so no member may be used after it.
    std::erase_if(Loaded(), [this](const auto& bundle) { return bundle.get() == this; });
}
