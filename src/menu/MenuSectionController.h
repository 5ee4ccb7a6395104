#pragma once
// The menu section: the carousel of scene cards, built from the built-in, the cached or the
// online menu metadata and updated in place as a newer copy arrives. A card whose scene pack
// is ready hands it to the scene manager and completes the section.
//
// A failed listing of the server's packs is retried every 2 s while the section is shown; a
// card tapped while only offline metadata is shown is marked for autoload and starts its own
// download once the online metadata arrives.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "platform/ui/HorizontalScrollSnap.h"
#include "platform/ui/RectTransform.h"
#include "src/app/SectionController.h"
#include "src/bundles/BundleInfo.h"
#include "src/menu/MenuData.h"
#include "src/menu/MenuSectionUI.h"
#include "src/menu/ScrollViewScene.h"

namespace Vexo::Kestrani {

class MenuSectionController : public SectionController {
public:
    enum class LogLevel { None = 0, Debug = 1 };

    Ref<RectTransform> scrollView;
    Ref<HorizontalScrollSnap> scrollViewContainer;
    Ref<ScrollViewScene> cardTemplate;
    std::string menuBundleName = "menu";
    std::string menuMetadataBundleName = "menu";
    Ref<MenuData> bundledMenuMetadata;
    Ref<UI::MenuSectionUI> menuSectionUI;
    Ref<RectTransform> startPos;
    LogLevel logLevel = LogLevel::None;

    bool isDownloadingMenu = false;
    std::vector<AssetBundles::BundleInfo> bundlesInfos;
    bool isScrollViewLoaded = false;
    bool isLoadingScene = false;
    std::optional<std::string> sceneIdToAutoload;

    SectionType GetSectionType() const override { return SectionType::Menu; }
    void StartSection() override;
    void CompleteSection() override;

    void StartDownload(bool showImmediately);
    void DownloadMenuMetadata(const AssetBundles::BundleInfo& bundleInfo);
    void LoadBundledMenuData();
    void LoadMenuData(MenuData* menuData);
    Routine LoadMenuMetadataInMemory(std::shared_ptr<AssetBundle> pack, std::string suffix);
    void OnSceneReady(std::shared_ptr<AssetBundle> pack, Storage::ExperienceId experienceId);
    void OnCardAttemptedDownloadWithoutOnlineData(ScrollViewScene* card);
    Routine StartDownloadAfter(float seconds);
    void OnPageChange(ScrollViewScene* card);

    // The cards, in carousel order.
    std::vector<ScrollViewScene*> Cards() const;
    void Log(const std::string& message) const;

    template <class V>
    void Fields(V& v) {
        v("scrollView", scrollView);
        v("scrollViewContainer", scrollViewContainer);
        v("cardTemplate", cardTemplate);
        v("menuBundleName", menuBundleName);
        v("menuMetadataBundleName", menuMetadataBundleName);
        v("bundledMenuMetadata", bundledMenuMetadata);
        v("menuSectionUI", menuSectionUI);
        v("startPos", startPos);
        v("logLevel", logLevel);
    }

private:
    void RaisePageChanged();
    bool wired_ = false;
    Coroutine retry_;
    std::vector<Connection> cardConnections_;  // one pair per card this menu made
};

}  // namespace Vexo::Kestrani
