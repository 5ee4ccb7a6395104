#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/assets/AssetResult.h"
#include "platform/assets/PackArchive.h"
#include "platform/engine/Asset.h"
#include "platform/engine/LoadBudget.h"
#include "platform/engine/Object.h"

class GameObject;

namespace detail {

class PackContents;

// One entry of a pack on its way to becoming a prefab asset.
struct PackEntrySource {
    std::string bundleName;
    std::string path;
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<PackContents> pack;
};

// What a loaded pack holds: its archive, the assets made from it so far, and the objects
// instantiated from its prefabs. Shared between the pack and the prefab assets made from it, so
// a prefab kept after Unload(false) can still be instantiated. Main thread only.
class PackContents : public std::enable_shared_from_this<PackContents> {
public:
    explicit PackContents(PackArchive archive);

    const std::string& name() const { return name_; }
    // None once the pack was unloaded together with its objects.
    const PackArchive* archive() const { return archive_ ? &*archive_ : nullptr; }
    bool loaded() const { return loaded_; }
    bool objectsDestroyed() const { return objectsDestroyed_; }

    struct Match {
        const PackEntry* entry = nullptr;
        std::type_index type = typeid(void);
    };
    // By exact path, any entry as any type that can be made; by its path without the name's
    // suffix or by its asset name, an entry of that type (or of no declared kind, when such a
    // type can be made). typeid(Asset) takes each entry as its own type.
    std::optional<Match> Find(std::string_view name, std::type_index type) const;
    // Every entry whose own type is `type` (every entry for typeid(Asset)), in path order.
    std::vector<Match> FindAll(std::type_index type) const;

    // One asset object per entry and type while the pack is loaded.
    AssetResult<std::shared_ptr<Asset>> Load(const PackEntry& entry, std::type_index type);
    // A prefab's {"asset": path} reference: a code-side scheme, or the entry at exactly that
    // path, read as `type` (as its own type when `type` cannot be made).
    std::shared_ptr<Asset> LoadReference(const std::string& path, std::type_index type,
                                         std::string& error);

    // Hands out an asset while it is still being made, so entries referring back to it (a
    // prefab that spawns copies of itself) get it instead of a loop.
    void Provide(const std::string& path, std::type_index type, std::shared_ptr<Asset> asset);

    // Remembers an object made from one of the pack's prefabs, for Unload(true).
    void Track(GameObject* instance);
    void Unload(bool destroyObjects);
    // What loading the pack's entries has taken of its budget so far.
    const LoadBudget& budget() const { return budget_; }

private:
    using Key = std::pair<std::string, std::type_index>;

    AssetResult<std::shared_ptr<Asset>> Make(const PackEntry& entry, std::type_index type);

    std::string name_;
    std::optional<PackArchive> archive_;
    bool loaded_ = true;
    bool objectsDestroyed_ = false;
    std::map<Key, std::shared_ptr<Asset>> assets_;
    std::set<Key> loading_;  // catches entries that refer to themselves
    LoadBudget budget_;      // shared by every entry of the pack
    std::map<Key, std::shared_ptr<Asset>> provided_;
    std::vector<Ref<GameObject>> instances_;
};

}  // namespace detail
