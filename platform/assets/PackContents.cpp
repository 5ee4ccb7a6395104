/*
 * Turns the entries of one opened pack into asset objects and keeps track of them until the pack
 * is unloaded. Find and FindAll only choose an entry and a type. Load makes the asset through Make
 * and caches it by path and type. A prefab can lead back into Load through LoadReference while its
 * own load is still running, so loading_ and provided_ carry the state that breaks such circles.
 * Unload empties the cache, and with destroyObjects also drops the archive, after which lookups
 * find nothing and new loads fail.
 */
#include "platform/assets/PackContents.h"

#include "platform/assets/GameObjectAsset.h"
#include "platform/assets/PackAssetTypes.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LoadBudget.h"

#include <new>
#include <stdexcept>

namespace detail {

namespace {

std::string PackPrefix(const std::string& pack) {
    return "pack '" + pack + "': ";
}

// Whether `name` is the entry's asset name, or its path without the part the name leaves out.
bool Names(std::string_view name, const PackEntry& entry) {
    // "prefabs/Scene.prefab.json" answers to "Scene" and to "prefabs/Scene"; an entry at the top
    // level has only the short form.
    const std::string assetName = PackAssetTypes::AssetName(entry.path);
    if (name == assetName) return true;
    const auto slash = entry.path.rfind('/');
    if (slash == std::string::npos) return false;
    return name == entry.path.substr(0, slash + 1) + assetName;
}

}  // namespace

// The name is copied out first because error texts still need it after Unload(true) has dropped
// the archive.
PackContents::PackContents(PackArchive archive) : name_(archive.name()) {
    archive_.emplace(std::move(archive));
}

std::optional<PackContents::Match> PackContents::Find(std::string_view name,
                                                      std::type_index type) const {
    if (!archive_) return std::nullopt;
    const bool any = type == typeid(Asset);
    if (!any && !PackAssetTypes::CanMake(type)) return std::nullopt;
    // An exact path beats a shorter name that happens to match another entry.
    if (const PackEntry* entry = archive_->Find(name)) {
        // The asked type wins over the entry's own, so an exact path can read a ".json" entry as
        // something other than text.
        return Match{entry, any ? PackAssetTypes::TypeOf(entry->path) : type};
    }
    // Entries are sorted by path, so of "a/card.png" and "b/card.png" the name "card" gives the
    // first. A name match of the wrong type doesn't end the search.
    for (const PackEntry& entry : archive_->entries()) {
        if (!Names(name, entry)) continue;
        const std::type_index own = PackAssetTypes::TypeOf(entry.path);
        if (any || own == type) return Match{&entry, own};
        // Kinds a library gave a loader but no suffixes to are still found by name.
        if (own == typeid(BinaryAsset)) return Match{&entry, type};
    }
    return std::nullopt;
}

// The matches point into the archive's own entry list, so they must not be used after
// Unload(true).
std::vector<PackContents::Match> PackContents::FindAll(std::type_index type) const {
    std::vector<Match> matches;
    if (!archive_) return matches;
    for (const PackEntry& entry : archive_->entries()) {
        const std::type_index own = PackAssetTypes::TypeOf(entry.path);
        if (type == typeid(Asset) || own == type) matches.push_back(Match{&entry, own});
    }
    return matches;
}

AssetResult<std::shared_ptr<Asset>> PackContents::Load(const PackEntry& entry,
                                                       std::type_index type) {
    // The type is part of the key: one entry loaded as two types gives two separate assets.
    const Key key{entry.path, type};
    if (auto found = assets_.find(key); found != assets_.end()) return found->second;
    if (!archive_) {
        return AssetError{PackPrefix(name_) + "was unloaded together with its objects; '" +
                          entry.path + "' can no longer be read"};
    }
    // Reached when making this entry has led back to it. The unfinished asset is returned if
    // Provide was called in time; otherwise the circle is an error.
    if (loading_.contains(key)) {
        if (auto provided = provided_.find(key); provided != provided_.end()) {
            return provided->second;
        }
        return AssetError{PackPrefix(name_) + "entry '" + entry.path + "' refers to itself"};
    }
    loading_.insert(key);
    AssetResult<std::shared_ptr<Asset>> made = AssetError{""};
    // Running out of memory becomes an ordinary error, so the key still leaves loading_ below.
    // Left there, it would make later loads of this entry report a reference to itself.
    try {
        LoadBudget::Scope scope(budget_);
        made = Make(entry, type);
    } catch (const std::bad_alloc&) {
        made = AssetError{PackPrefix(name_) + "entry '" + entry.path +
                          "': there is not enough memory to load it"};
    } catch (const std::length_error&) {
        made = AssetError{PackPrefix(name_) + "entry '" + entry.path +
                          "': there is not enough memory to load it"};
    }
    loading_.erase(key);
    // Dropped on failure too, so a half-made asset is not handed out by a later load.
    provided_.erase(key);
    if (!made) return made;
    std::shared_ptr<Asset> asset = *made;
    asset->name = PackAssetTypes::AssetName(entry.path);
    asset->path = entry.path;
    // Once unloaded nothing is kept, so surviving prefabs do not hold on to each other.
    if (loaded_) assets_.emplace(key, asset);
    return asset;
}

AssetResult<std::shared_ptr<Asset>> PackContents::Make(const PackEntry& entry,
                                                       std::type_index type) {
    // A stored entry (pictures, sound, video) is read in place, not copied.
    auto bytes = archive_->ReadEntry(entry.path);
    if (!bytes) return AssetError{bytes.error()};
    if (type == typeid(GameObjectAsset)) {
        // The prefab's source gets its own bytes and a share of this object, which therefore must
        // itself be owned by a shared_ptr.
        PackEntrySource source{name_, entry.path, PackAssetTypes::AssetName(entry.path),
                               std::move(bytes).value().TakeVector(), shared_from_this()};
        auto prefab = GameObjectAsset::Load(source);
        if (!prefab) return AssetError{prefab.error()};
        return std::shared_ptr<Asset>(std::move(prefab).value());
    }
    std::string error;
    // The span is valid only during this call when the entry was inflated, since `bytes` owns that
    // copy and ends with this function.
    std::shared_ptr<Asset> asset = AssetLoaders::Load(type, bytes->span(), entry.path, error);
    if (asset) return asset;
    // Name the entry unless the loader did.
    const bool named = error.find("'" + entry.path + "'") != std::string::npos;
    return AssetError{PackPrefix(name_) + (named ? "" : "entry '" + entry.path + "': ") +
                      (error.empty() ? "made no asset" : error)};
}

std::shared_ptr<Asset> PackContents::LoadReference(const std::string& path, std::type_index type,
                                                   std::string& error) {
    // Schemes come first: a path one of them claims is not looked up in the pack.
    if (std::shared_ptr<Asset> provided; AssetLoaders::TryScheme(path, type, provided, error)) {
        return provided;
    }
    const PackEntry* entry = archive_ ? archive_->Find(path) : nullptr;
    if (!entry) {
        error = archive_ ? "asset '" + path + "' is not in pack '" + name_ + "'"
                         : "pack '" + name_ + "' was unloaded together with its objects";
        return nullptr;
    }
    // A field of a type nothing makes takes whatever the entry is; the reader then checks
    // that it fits the field.
    const bool makeable = type != typeid(Asset) && PackAssetTypes::CanMake(type);
    auto asset = Load(*entry, makeable ? type : PackAssetTypes::TypeOf(path));
    if (!asset) {
        error = asset.error();
        return nullptr;
    }
    return *asset;
}

void PackContents::Provide(const std::string& path, std::type_index type,
                           std::shared_ptr<Asset> asset) {
    const Key key{path, type};
    // Ignored unless Load is busy with exactly this path and type. Load clears the slot when it
    // ends, so nothing stays behind here.
    if (loading_.contains(key)) provided_[key] = std::move(asset);
}

void PackContents::Track(GameObject* instance) {
    if (!loaded_ || !instance) return;
    // References to objects already destroyed are removed on each call, so the list doesn't grow
    // with every instance ever made.
    std::erase_if(instances_, [](const Ref<GameObject>& r) { return !r; });
    instances_.emplace_back(instance);
}

// Only the first call has an effect: Unload(true) after Unload(false) destroys nothing. Without
// destroyObjects the archive stays open, so surviving prefabs can still resolve their references.
void PackContents::Unload(bool destroyObjects) {
    if (!loaded_) return;
    loaded_ = false;
    assets_.clear();
    if (destroyObjects) {
        objectsDestroyed_ = true;
        archive_.reset();
        for (const Ref<GameObject>& instance : instances_) {
            // An instance may be gone already, and Destroy is called only while an engine exists.
            if (GameObject* go = instance.get(); go && Engine::CurrentOrNull()) Destroy(go);
        }
    }
    instances_.clear();
}

}  // namespace detail
