#pragma once
// One scene card of the menu carousel: the scene's pictures (crossfaded by the card
// material's "_XFadeAmount"), its localized title and state, the free-space check before a
// download, the pack request with its progress bar, and the announcement that the pack is
// ready. It slides in once and rises to the front while it is the carousel's current card.
//
// States: NotAvailable (locked), Inactive (not current), IsAvailable (downloaded before and
// cached), NotDownloaded, IsDownloading (kept through every recomputation until the request
// ends), IsDownloaded (obtained in this run, until the next recomputation).
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/AssetBundle.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "src/bundles/BundleInfo.h"
#include "src/bundles/BundleManager.h"
#include "src/menu/MenuData.h"
#include "src/menu/SceneCardState.h"
#include "src/storage/ExperienceBase.h"
#include "src/ui/SceneProgress.h"

class Material;

namespace Vexo::Kestrani {

class ScrollViewScene : public Behaviour {
public:
    Event<std::shared_ptr<AssetBundle>, Storage::ExperienceId> SceneReady;
    Event<SceneCardState> OnSceneStateChange;
    Event<ScrollViewScene*> AttemptedDownloadWithoutOnlineData;

    Ref<Text> titleLabel;
    Ref<Slider> progressBar;
    Ref<Button> downloadButton;
    Ref<Button> viewButton;
    Ref<Button> heroImgButton;
    Ref<Image> sceneCard;
    Ref<Image> newContentBadge;
    Ref<UI::SceneProgress> sceneProgress;
    Ref<RectTransform> cardContainer;
    Ref<RectTransform> homePos;
    Ref<CanvasGroup> buttons;
    float disabledOffsetY = 30;
    float disabledScale = 0.95f;

    // The shader the card picture is drawn with: main picture, "_SecondaryTex", "_XFadeAmount".
    static constexpr const char* kCardShader = "Kestrani/SceneCard";
    static void RegisterCardShader();

    const AssetBundles::BundleInfo& bundleInfo() const { return bundleInfo_; }
    SceneCardState CurrentState() const { return currentState; }
    bool isActiveCard() const { return isActiveCard_; }
    bool isAnimatedIn() const { return isAnimatedIn_; }
    bool isOnline() const { return isOnline_; }
    Storage::ExperienceBase* experience() const { return experience_; }
    const std::shared_ptr<AssetBundle>& currentBundle() const { return currentBundle_; }
    // The card material's crossfade now (0 main picture, 1 second picture).
    float xFadeAmount() const;
    const std::shared_ptr<Material>& cardMaterial() const { return material_; }

    void SetBundleInfo(AssetBundles::BundleInfo info, Storage::ExperienceBase* progress,
                       bool online, const MenuDataItem* fallback, bool autoload);
    void SetStartPos(RectTransform* startPos);
    // Shows the stored progress again (a scene played since the card was made changed it).
    void RefreshProgress(Storage::ExperienceBase* progress);
    void SetSceneCardActive(bool active);
    void UpdateCurrentState(bool active);
    void LoadPack();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("titleLabel", titleLabel);
        v("progressBar", progressBar);
        v("downloadButton", downloadButton);
        v("viewButton", viewButton);
        v("heroImgButton", heroImgButton);
        v("sceneCard", sceneCard);
        v("newContentBadge", newContentBadge);
        v("sceneProgress", sceneProgress);
        v("cardContainer", cardContainer);
        v("homePos", homePos);
        v("buttons", buttons);
        v("disabledOffsetY", disabledOffsetY);
        v("disabledScale", disabledScale);
    }

private:
    const MenuDataItem* item() const;
    void SetTitleKey(const std::string& key, glm::vec4 color);
    void SetTitleColor(glm::vec4 color);
    void Show(Component* c, bool on);
    void AnimateActive(bool active);
    void OnHeroClicked();
    void OnDownloadClicked();
    void OnViewClicked();
    void FinishDownload(SceneCardState previous);
    glm::vec2 restingPosition() const;

    AssetBundles::BundleInfo bundleInfo_;
    Storage::ExperienceBase* experience_ = nullptr;
    SceneCardState currentState = SceneCardState::NotAvailable;
    std::shared_ptr<AssetBundle> currentBundle_;
    bool isActiveCard_ = false;
    bool isAnimatedIn_ = false;
    bool isOnline_ = false;
    bool isMaterialInitialized = false;
    std::optional<MenuDataItem> fallbackMenuData;
    std::shared_ptr<Material> material_;
    int titleRequest_ = 0;  // a late title lookup for an older state is dropped
    AssetBundles::BundleManager::BundleLocation location_ =
        AssetBundles::BundleManager::BundleLocation::Web;
    Connection heroClick_;
    Connection downloadClick_;
    Connection viewClick_;
};

}  // namespace Vexo::Kestrani
