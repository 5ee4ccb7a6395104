#pragma once
#include <memory>
#include <optional>
#include <string>

namespace Vexo::Kestrani {
struct MenuDataItem;
}

namespace Vexo::AssetBundles {

// One content pack: its name and, when it came from the server's listing, its address and the
// address of the manifest that listed it. The menu attaches its card metadata as menuData.
struct BundleInfo {
    std::string name;
    std::optional<std::string> webUrl;
    std::optional<std::string> manifestUrl;
    // Shared, not owned: the menu's item for this pack, absent until attached.
    std::shared_ptr<Kestrani::MenuDataItem> menuData;

    BundleInfo() = default;
    BundleInfo(std::string name, std::optional<std::string> webUrl,
               std::optional<std::string> manifestUrl)
        : name(std::move(name)), webUrl(std::move(webUrl)), manifestUrl(std::move(manifestUrl)) {}

    // Both addresses are known, so the pack can be asked of the server.
    bool IsValid() const { return webUrl.has_value() && manifestUrl.has_value(); }
    std::string Description() const;
};

}  // namespace Vexo::AssetBundles
