/*
 * Turns the JSON of a pack entry into a prefab and builds object trees from it. Load parses the
 * document, checks its shape and, when an engine is running, builds it once and destroys the
 * result. TryInstantiate builds again from the kept document, then names, places, registers and
 * wakes the new root. Both Instantiate overloads go through it and turn an error into a log line
 * and a null pointer.
 */
#include "platform/assets/GameObjectAsset.h"

#include "platform/assets/PackContents.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"

namespace {

PrefabLoadOptions OptionsFor(const std::shared_ptr<detail::PackContents>& pack, std::string label) {
    PrefabLoadOptions options;
    // The lambda holds its own shared pointer, so the pack lives at least as long as these
    // options.
    options.assets = [pack](const std::string& path, std::type_index type, std::string& error) {
        return pack->LoadReference(path, type, error);
    };
    options.label = std::move(label);
    // Woken by the caller once placed, as any fresh copy.
    options.keepInactive = true;
    return options;
}

// An object without a parent, or with parent 0, is a root: parents none, 1 and 0 give two. An
// element that is not an object counts as one too, so beside a real root it makes the count wrong
// and the load fails.
std::size_t CountRoots(const Json& objects) {
    std::size_t roots = 0;
    for (const Json& object : objects) {
        const auto parent = object.is_object() ? object.find("parent") : object.end();
        if (!object.is_object() || parent == object.end() || *parent == 0) ++roots;
    }
    return roots;
}

}  // namespace

std::string GameObjectAsset::Label() const {
    return "pack '" + bundleName_ + "' prefab '" + name + "'";
}

AssetResult<std::shared_ptr<GameObjectAsset>> GameObjectAsset::Load(
    detail::PackEntrySource& context) {
    auto asset = std::make_shared<GameObjectAsset>();
    asset->name = context.name;
    asset->path = context.path;
    asset->bundleName_ = context.bundleName;
    asset->pack_ = context.pack;
    // Taken only after name and bundleName_ are set, since Label reads both.
    const std::string label = asset->Label();

    std::string error;
    asset->document_ = ParseJson(std::string(context.bytes.begin(), context.bytes.end()), error);
    if (!error.empty()) return AssetError{label + ": " + error};
    const Json& doc = asset->document_;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        return AssetError{label + ": expected {\"objects\": [...]}"};
    }
    if (const std::size_t roots = CountRoots(doc["objects"]); roots != 1) {
        return AssetError{label + ": a prefab has exactly one root object, this one has " +
                          std::to_string(roots)};
    }

    // Build it once, hidden, so bad content fails here rather than at every Instantiate.
    if (Engine::CurrentOrNull()) {
        // Handed to the pack under its own path before the trial build, whose references are
        // looked up through the same pack.
        if (asset->pack_) asset->pack_->Provide(context.path, typeid(GameObjectAsset), asset);
        PrefabLoadResult trial = LoadObjects(doc, OptionsFor(asset->pack_, label));
        // Runs before the error is looked at, so roots left by a failed build are destroyed too.
        for (GameObject* root : trial.roots) DestroyImmediate(root);
        if (!trial.error.empty()) return AssetError{trial.error};
    }
    return asset;
}

AssetResult<GameObject*> GameObjectAsset::TryInstantiate(Transform* parent,
                                                         std::optional<Pose> pose) {
    if (!pack_ || pack_->objectsDestroyed()) {
        return AssetError{Label() + ": the pack was unloaded together with its objects"};
    }
    PrefabLoadOptions options = OptionsFor(pack_, Label());
    options.parent = parent;
    PrefabLoadResult built = LoadObjects(document_, options);
    if (!built.error.empty()) return AssetError{built.error};
    if (built.roots.empty()) return AssetError{Label() + ": made no object"};
    GameObject* root = built.roots.front();
    // A root stored as "Crate" becomes "Crate(Clone)".
    root->SetName(root->name() + "(Clone)");
    if (pose) root->transform()->SetPositionAndRotation(pose->position, pose->rotation);
    pack_->Track(root);
    // Comes last, so the objects wake with their final name and placement and are already tracked
    // by the pack.
    root->WakeNow();
    return root;
}

GameObject* GameObjectAsset::Instantiate(Transform* parent) {
    auto made = TryInstantiate(parent);
    if (!made) {
        Debug::LogError(made.error());
        return nullptr;
    }
    return *made;
}

GameObject* GameObjectAsset::Instantiate(glm::vec3 position, glm::quat rotation,
                                         Transform* parent) {
    // The pose is always given here, so a position of zero is applied too and does not mean "keep
    // the stored placement".
    auto made = TryInstantiate(parent, Pose{position, rotation});
    if (!made) {
        Debug::LogError(made.error());
        return nullptr;
    }
    return *made;
}
