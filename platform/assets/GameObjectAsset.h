#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/assets/AssetResult.h"
#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Json.h"

namespace detail {
class PackContents;
struct PackEntrySource;
}  // namespace detail

// A prefab of a pack ("*.prefab.json"): one object tree kept as its document, built anew by
// each Instantiate. Its {"asset": path} references are read from the same pack.
//
// Loading checks the whole tree once by building it hidden, so an unknown component type, a bad
// field or a missing asset fails the load with a text naming pack, prefab, object and field.
// Objects made from it count as the pack's: Unload(true) destroys them. After Unload(false) the
// prefab can still be instantiated for as long as it is held. Main thread only.
class GameObjectAsset : public Asset {
public:
    const Json& document() const { return document_; }
    const std::string& bundleName() const { return bundleName_; }

    // The root keeps the placement stored in the prefab, under `parent`. None on failure (logged).
    GameObject* Instantiate(Transform* parent = nullptr);
    // The root at that world position and rotation.
    GameObject* Instantiate(glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);

    struct Pose {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };
    AssetResult<GameObject*> TryInstantiate(Transform* parent, std::optional<Pose> pose = {});

    static AssetResult<std::shared_ptr<GameObjectAsset>> Load(detail::PackEntrySource& source);

private:
    // Names the prefab in error texts: "pack 'scene1' prefab 'Scene'".
    std::string Label() const;

    Json document_;
    std::string bundleName_;
    std::shared_ptr<detail::PackContents> pack_;
};
