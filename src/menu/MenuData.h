#pragma once
// The menu metadata: one item per scene card, in carousel order. The menu pack carries it on
// its objects; a built-in copy ships in the main scene (isOnlineData false) and gives the
// card pictures whenever a newer copy lacks them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Sprite.h"

namespace Vexo::Kestrani {

struct MenuDataItem {
    std::string bundleId;
    std::string title;
    std::string description;
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> spriteLocked;
    bool isLocked = true;
    std::string version;

    template <class V>
    void Fields(V& v) {
        v("bundleId", bundleId);
        v("title", title);
        v("description", description);
        v("sprite", sprite);
        v("spriteLocked", spriteLocked);
        v("isLocked", isLocked);
        v("version", version);
    }
};

class MenuData : public Behaviour {
public:
    std::vector<MenuDataItem> items;
    std::string version;
    bool isOnlineData = true;

    // The first item for the pack, or none.
    const MenuDataItem* ItemForId(const std::string& bundleId) const;

    template <class V>
    void Fields(V& v) {
        v("items", items);
        v("version", version);
        v("isOnlineData", isOnlineData);
    }
};

}  // namespace Vexo::Kestrani
