/*
 * Records gfx resources by two routes: a live id that finds the very same object again, and an
 * asset path that loads it. WriteResource() registers the object and writes its id, plus the path
 * if one is known; LoadResource() loads through the context and stores the path for later writes.
 * Both share one process-wide registry, which holds weak references and so keeps no resource
 * alive.
 */
#include "platform/render/RenderFields.h"

#include <unordered_map>

namespace detail {
namespace {

struct Entry {
    std::weak_ptr<void> object;
    int64_t id = 0;
    std::string path;
};

using Key = std::pair<const void*, std::type_index>;
struct KeyHash {
    size_t operator()(const Key& k) const {
        return std::hash<const void*>()(k.first) ^ k.second.hash_code();
    }
};

// Objects by address and the type they were written as (one texture may sit in fields of
// different types), each with its own id.
struct Registry {
    // The two maps mirror each other: FindLiveResource() goes from id to key to entry, so an entry
    // must be added to or removed from both.
    std::unordered_map<Key, Entry, KeyHash> byKey;
    std::unordered_map<int64_t, Key> byId;
    // Counts up only, so the id of a dead object never leads to a newer one.
    int64_t nextId = 1;
    size_t sweepAt = 256;

    // The live entry for this object, made (or remade, when the address was reused) as needed.
    Entry& For(const std::shared_ptr<void>& object, std::type_index type) {
        const Key key(object.get(), type);
        auto it = byKey.find(key);
        // The address alone is not enough, since a new object can be allocated where a dead one
        // was; the weak reference must still lead to this object.
        if (it != byKey.end() && it->second.object.lock() == object) return it->second;
        if (it != byKey.end()) byId.erase(it->second.id);
        // May erase the stale entry that `it` points to, so `it` must not be used after this.
        Sweep();
        Entry& e = byKey[key];
        e = Entry{object, nextId++, {}};
        byId.emplace(e.id, key);
        return e;
    }

    // Forgets objects that are gone, now and then.
    void Sweep() {
        if (byKey.size() < sweepAt) return;
        for (auto it = byKey.begin(); it != byKey.end();) {
            if (it->second.object.expired()) {
                byId.erase(it->second.id);
                it = byKey.erase(it);
            } else {
                ++it;
            }
        }
        // Waits until the map has doubled, which keeps the cost of sweeping low: 200 survivors put
        // the next sweep at 400 entries, 50 put it at 256.
        sweepAt = std::max<size_t>(256, byKey.size() * 2);
    }
};

Registry& State() {
    static Registry r;
    return r;
}

template <class W>
W* As(const std::shared_ptr<Asset>& a) {
    // Null when there is no asset or it is of another kind.
    return dynamic_cast<W*>(a.get());
}

}  // namespace

Json WriteResource(const std::shared_ptr<void>& resource, std::type_index type) {
    // Registers the object on first sight, so one made in code gets an id too. With id 7 it writes
    // {"live": 7}, and a loaded one adds its "asset" path.
    Entry& e = State().For(resource, type);
    Json j = Json::object();
    if (!e.path.empty()) j["asset"] = e.path;
    j["live"] = e.id;
    return j;
}

std::shared_ptr<void> FindLiveResource(const Json& value, std::type_index type) {
    if (!value.is_object()) return nullptr;
    auto live = value.find("live");
    if (live == value.end() || !live->is_number_integer()) return nullptr;
    Registry& r = State();
    auto id = r.byId.find(live->get<int64_t>());
    // The caller casts the result statically to the type it asked for, so an id registered under
    // another type must not match.
    if (id == r.byId.end() || id->second.second != type) return nullptr;
    // Null when the object has died but its entry has not been swept yet.
    return r.byKey.at(id->second).object.lock();
}

std::shared_ptr<void> LoadResource(std::type_index type, const std::string& path, FieldContext& ctx,
                                   std::string& error) {
    const auto resolve = ResolverOf(ctx);
    auto read = [&](std::type_index assetType) { return resolve(path, assetType, error); };
    std::shared_ptr<void> out;
    std::shared_ptr<Asset> a;
    if (type == typeid(Material)) {
        a = read(typeid(MaterialAsset));
        if (auto* m = As<MaterialAsset>(a)) {
            // The material's textures and shader are looked up through the same resolver, and a
            // failure there fails the whole load.
            error = m->Resolve(resolve);
            if (!error.empty()) return nullptr;
            out = m->material;
        }
    } else if (type == typeid(Texture)) {
        // A texture field takes any kind of texture; the path tells which.
        a = read(TextureAssetTypeFor(path));
        // Converted to Texture before the type is erased, because Read() casts the void pointer
        // straight back to Texture.
        std::shared_ptr<Texture> t;
        if (auto* ta = As<TextureAsset>(a)) t = ta->texture;
        if (auto* ca = As<CubemapAsset>(a)) t = ca->cubemap;
        if (auto* ra = As<RenderTextureAsset>(a)) t = ra->renderTexture;
        out = t;
    } else if (type == typeid(Texture2D)) {
        a = read(typeid(TextureAsset));
        if (auto* w = As<TextureAsset>(a)) out = w->texture;
    } else if (type == typeid(Cubemap)) {
        a = read(typeid(CubemapAsset));
        if (auto* w = As<CubemapAsset>(a)) out = w->cubemap;
    } else if (type == typeid(RenderTexture)) {
        a = read(typeid(RenderTextureAsset));
        if (auto* w = As<RenderTextureAsset>(a)) out = w->renderTexture;
    } else if (type == typeid(Shader)) {
        a = read(typeid(ShaderAsset));
        if (auto* w = As<ShaderAsset>(a)) out = w->shader;
    } else if (type == typeid(Mesh)) {
        a = read(typeid(MeshAsset));
        if (auto* w = As<MeshAsset>(a)) out = w->mesh;
    }
    if (!out) {
        // An error already reported is kept; this one covers an asset of another kind or a wrapper
        // that holds no object.
        if (error.empty()) error = "asset '" + path + "' is not of the kind this field holds";
        return nullptr;
    }
    // Stored under the field's type, the key WriteResource() looks up when the field is written.
    State().For(out, type).path = path;
    return out;
}

}  // namespace detail
