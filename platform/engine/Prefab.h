#pragma once
// Object trees as JSON (scene files and prefabs):
//   {"objects": [{"id": 1, "name": "Root", "parent": 0, "active": true, "tag": "Untagged",
//     "layer": 0, "position": [0,0,0], "rotation": [0,0,0,1], "scale": [1,1,1],
//     "components": [{"type": "Animator", "enabled": true, "fields": {...}}]}]}
// Field references: {"object": 3}, {"object": 3, "type": "Animator"}, {"asset": "a/b.png"},
// {"instance": n} (a live object outside the tree, used when cloning), or null.
// A tree is built whole before anything in it wakes, so references between its objects are
// in place by Awake.
// Models: "model": {"asset": "models/figure.glb"} on an object builds the model's node tree
// under it (through the builder a model library sets). An entry with "node":
// "Armature/Hips/Spine" and a "parent" is the existing object at that path below its parent
// rather than a new one: its components are added there, other entries may refer to its id,
// and its name, placement and active flag change only where the entry gives them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Json.h"

struct PrefabLoadOptions {
    Transform* parent = nullptr;
    // Where {"asset": ...} references come from; none means assets are an error.
    std::function<std::shared_ptr<Asset>(const std::string& path, std::type_index type,
                                         std::string& error)>
        assets;
    // Names the document in error texts, e.g. "pack 'scene1' prefab 'Scene'".
    std::string label = "document";
    // Build the tree without waking it (kept inactive until the caller activates it).
    bool keepInactive = false;
};

struct PrefabLoadResult {
    std::vector<GameObject*> roots;
    std::string error;
};

PrefabLoadResult LoadObjects(const Json& document, const PrefabLoadOptions& options = {});

// Builds the model at `assetPath` (read through `options.assets`) under `at`; error text or empty.
using PrefabModelBuilder = std::function<std::string(GameObject& at, const std::string& assetPath,
                                                     const PrefabLoadOptions& options)>;
void SetPrefabModelBuilder(PrefabModelBuilder builder);

// Writes a tree in the same form; references outside it are kept as {"instance": n}.
Json SaveObjects(GameObject* root);

// Clones a tree; references inside it point into the clone.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(T* original, Transform* parent = nullptr) {
    GameObject* clone = Instantiate(original->gameObject(), parent);
    if (!clone) return nullptr;
    // Same component position in the clone.
    auto& from = original->gameObject()->components();
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == original && i < clone->components().size())
            return dynamic_cast<T*>(clone->components()[i].get());
    return clone->GetComponent<T>();
}
