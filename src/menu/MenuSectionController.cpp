/*
 * Runs the menu from metadata to scene hand-over. Starting the section either refreshes the cards
 * already built or starts a download, which first shows a cached or bundled copy and then lists
 * the server's packs for a newer one. These sources all end in LoadMenuData, which creates or
 * updates cards matched by bundle name. A card reports back through two events: one hands its pack
 * to the scene manager and completes the section, the other marks the card for autoload and lists
 * again.
 */
#include "src/menu/MenuSectionController.h"

#include "platform/assets/AssetBundleRequest.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Prefab.h"
#include "src/app/UXManager.h"
#include "src/bundles/BundleManager.h"
#include "src/menu/ArSessionCalls.h"
#include "src/menu/ErrorPopup.h"
#include "src/menu/SceneManager.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani {

using AssetBundles::BundleInfo;
using AssetBundles::BundleManager;

void MenuSectionController::Log(const std::string& message) const {
    if (logLevel == LogLevel::Debug) Debug::Log("[MenuSectionController] " + message);
}

std::vector<ScrollViewScene*> MenuSectionController::Cards() const {
    std::vector<ScrollViewScene*> cards;
    if (!scrollViewContainer) return cards;
    // Pages without a ScrollViewScene are left out, so an index into this list need not equal the
    // carousel's page index.
    for (GameObject* page : scrollViewContainer->ChildObjects())
        if (auto* card = page->GetComponent<ScrollViewScene>()) cards.push_back(card);
    return cards;
}

void MenuSectionController::StartSection() {
    SectionController::StartSection();
    gameObject()->SetActive(true);
    isLoadingScene = false;
    sceneIdToAutoload.reset();
    // The menu runs with the AR session off, so it is switched off on each entry, including the
    // return from a scene.
    ArSession::Toggle(false);

    UI::MenuSectionUI* ui = menuSectionUI.get();
    if (ui && !wired_) {
        // The view keeps its listeners between visits. Without this flag each return to the menu
        // would add another set, and one tap would run its action twice.
        wired_ = true;
        Ref<UI::MenuSectionUI> view(ui);
        using E = UI::MenuSectionButtonEvents;
        ui->RegisterButtonEvent(E::OnSettingButtonClick, [view] {
            if (view) view->OpenSettingPopUp();
        });
        ui->RegisterButtonEvent(E::OnInfoButtonClick, [view] {
            if (view) view->OnClickOpenInfo();
        });
        ui->RegisterButtonEvent(E::OnInfoCloseButton, [view] {
            if (view) view->OnClickCloseInfo();
        });
        ui->RegisterButtonEvent(E::OnInfoTermsAndConditions, [view] {
            if (view) view->OnClickTermsAndConditions();
        });
        ui->RegisterButtonEvent(E::OnInfoPrivacyPolicy, [view] {
            if (view) view->OnClickPrivacyPolicy();
        });
        Ref<MenuSectionController> self(this);
        ui->RegisterOnPageChange([self](ScrollViewScene* card) {
            if (self) self->OnPageChange(card);
        });
    }
    // Must run before StartFlow: it restores what the last StartHide faded out and sets the
    // positions and alphas that the entrance animates from.
    if (ui) ui->Reset();

    if (isScrollViewLoaded) {
        // Back from a scene: its cards show what was completed meanwhile.
        Storage::ExperienceData& record =
            Storage::LocalStorageManager::Instance()->ExperienceData();
        for (ScrollViewScene* card : Cards())
            card->RefreshProgress(record.GetByBundleId(card->bundleInfo().name));
        // The carousel has not moved, so the event is raised by hand; it reaches OnPageChange,
        // which makes the current card active again.
        RaisePageChanged();
        if (ui) ui->StartFlow();
        return;
    }
    // Stays hidden until LoadMenuData has filled the carousel for the first time.
    if (scrollView) scrollView->gameObject()->SetActive(false);
    StartDownload(true);
}

void MenuSectionController::RaisePageChanged() {
    if (scrollViewContainer)
        scrollViewContainer->OnSelectionPageChangedEvent.Invoke(scrollViewContainer->CurrentPage());
}

// Lists the server's packs, after first showing a local copy if asked to. A tapped card passes
// false because LoadMenuData clears the autoload mark: a pass over the cached copy would use the
// mark up before the online data arrives.
void MenuSectionController::StartDownload(bool showImmediately) {
    BundleManager* bundles = BundleManager::Instance();
    Ref<MenuSectionController> self(this);
    if (showImmediately) {
        if (bundles->HashForCachedBundle(menuBundleName).isValid()) {
            Log("Menu is already in cache so it will be loaded immediately.");
            bundles->DownloadAssetBundle(
                BundleInfo(menuBundleName, std::nullopt, std::nullopt), nullptr, nullptr,
                [self](std::shared_ptr<AssetBundle> pack, std::optional<std::string>) {
                    if (!self || !pack) return;
                    self->Log("Loaded Menu from memory! " + pack->name());
                    if (self->gameObject()->activeInHierarchy())
                        self->StartCoroutine(self->LoadMenuMetadataInMemory(pack, "-cached"));
                });
        } else {
            sceneIdToAutoload.reset();
            Log("Menu is not in cache, showing bundled menu.");
            LoadBundledMenuData();
        }
    }
    // Covers the listing alone: it is cleared as soon as the answer comes, before the metadata
    // pack is requested. Other callers test it to avoid a second listing in parallel.
    isDownloadingMenu = true;
    bundles->ListBundles(
        bundles->ManifestUrl(), nullptr,
        [self](std::optional<std::vector<BundleInfo>> list, std::optional<std::string> error) {
            if (!self) return;
            MenuSectionController* menu = self.get();
            menu->isDownloadingMenu = false;
            if (error) {
                menu->Log("Failed to list AssetBundles: " + *error);
                // A failure is shown only when a tapped card is waiting for the result; background
                // retries fail without a pop-up.
                if (menu->sceneIdToAutoload) PresentErrorPopup("error.noConnection", error);
                // The retry belongs to the shown section; it ends when the section is hidden.
                // One at a time: a tap's listing can fail while an earlier retry still waits.
                if (menu->retry_.running()) menu->StopCoroutine(menu->retry_);
                if (menu->gameObject()->activeInHierarchy())
                    menu->retry_ = menu->StartCoroutine(menu->StartDownloadAfter(2));
                return;
            }
            // A retry still pending from an earlier failure would list again and, with no
            // cached menu, forget the card waiting to autoload.
            if (menu->retry_.running()) menu->StopCoroutine(menu->retry_);
            menu->retry_ = {};
            if (!list) return;
            // Stored before the metadata download starts, because LoadMenuData looks up each
            // item's full pack entry here.
            menu->bundlesInfos = std::move(*list);
            for (const BundleInfo& info : menu->bundlesInfos)
                if (info.name == menu->menuMetadataBundleName) {
                    menu->DownloadMenuMetadata(info);
                    break;
                }
        });
}

Routine MenuSectionController::StartDownloadAfter(float seconds) {
    co_await Seconds(seconds);
    // A tapped card may have started its own listing during the wait; that one then carries on
    // alone.
    if (!isDownloadingMenu) StartDownload(true);
}

void MenuSectionController::DownloadMenuMetadata(const BundleInfo& bundleInfo) {
    Log("Downloading menu metadata:" + bundleInfo.Description());
    Ref<MenuSectionController> self(this);
    BundleManager::Instance()->DownloadAssetBundle(
        bundleInfo, nullptr, nullptr,
        [self](std::shared_ptr<AssetBundle> pack, std::optional<std::string> error) {
            if (!self) return;
            if (!pack) {
                self->Log("Failed to get menu metadata: " + error.value_or(""));
                PresentErrorPopup("error.noConnection", error);
                return;
            }
            self->Log("Menu metadata was downloaded.");
            if (self->gameObject()->activeInHierarchy())
                self->StartCoroutine(self->LoadMenuMetadataInMemory(pack, "-online"));
        });
}

void MenuSectionController::LoadBundledMenuData() {
    // The built-in copy is only a first filling. Once cards exist, loading it would put older data
    // over newer.
    if (isScrollViewLoaded) return;
    Log("Loading bundled MenuData...");
    LoadMenuData(bundledMenuMetadata.get());
}

// Instantiates the pack's prefabs, one per frame, and uses the last MenuData found among them. The
// suffix only tells the copies apart by object name. The data is applied before the pack is
// unloaded.
Routine MenuSectionController::LoadMenuMetadataInMemory(std::shared_ptr<AssetBundle> pack,
                                                        std::string suffix) {
    std::shared_ptr<AssetBundleRequest> request = pack->LoadAllAssetsAsync();
    while (!request->isDone()) co_await EndOfFrame();
    Ref<MenuData> found;
    for (const std::shared_ptr<Asset>& asset : request->allAssets()) {
        auto prefab = std::dynamic_pointer_cast<GameObjectAsset>(asset);
        if (!prefab) continue;
        GameObject* instance = prefab->Instantiate(glm::vec3(0), glm::quat(1, 0, 0, 0));
        if (!instance) continue;
        instance->SetName(instance->name() + suffix);
        if (MenuData* data = instance->GetComponent<MenuData>()) found = data;
        co_await EndOfFrame();
    }
    if (found) LoadMenuData(found.get());
    pack->Unload(false);
}

// Merges one metadata copy into the carousel. Cards are matched by bundle name, so if three cards
// exist and a copy brings the same three ids plus a new one, three are updated and one is created.
// Cards whose id is absent from the copy stay as they are.
void MenuSectionController::LoadMenuData(MenuData* menuData) {
    if (!menuData) {
        Debug::LogError("[MenuSectionController] No MenuData to show.");
        return;
    }
    Log("Loading MenuData with " + std::to_string(menuData->items.size()) +
        " items, Scene ID to Autoload = " + sceneIdToAutoload.value_or(""));
    Storage::ExperienceData& record = Storage::LocalStorageManager::Instance()->ExperienceData();
    for (const MenuDataItem& item : menuData->items) {
        Storage::ExperienceBase* progress = record.GetByBundleId(item.bundleId);
        // An item without a progress record on this device gets no card.
        if (!progress) continue;

        // Until a listing has named this pack, the info carries only its name. A listed entry is
        // copied, so attaching menuData below does not alter bundlesInfos.
        BundleInfo info(item.bundleId, std::nullopt, std::nullopt);
        for (const BundleInfo& listed : bundlesInfos)
            if (listed.name == item.bundleId) {
                info = listed;
                break;
            }
        info.menuData = std::make_shared<MenuDataItem>(item);

        ScrollViewScene* card = nullptr;
        for (ScrollViewScene* page : Cards())
            if (page->bundleInfo().name == item.bundleId) card = page;
        if (card) {
            Log("Found reusable Card.");
        } else if (cardTemplate && scrollViewContainer) {
            card = Instantiate(cardTemplate.get(), scrollViewContainer->transform());
            card->gameObject()->SetName("Card_" + item.bundleId);
            card->gameObject()->SetActive(true);
            scrollViewContainer->AddChild(card->gameObject());
            cardConnections_.push_back(
                card->SceneReady.Connect({this, &MenuSectionController::OnSceneReady}));
            cardConnections_.push_back(card->AttemptedDownloadWithoutOnlineData.Connect(
                {this, &MenuSectionController::OnCardAttemptedDownloadWithoutOnlineData}));
            card->SetStartPos(startPos.get());
            Log("Created new Card.");
        }
        if (!card) continue;
        const MenuDataItem* fallback =
            bundledMenuMetadata ? bundledMenuMetadata->ItemForId(item.bundleId) : nullptr;
        // The last argument is true only for the tapped card: with the mark on "a", items "a" and
        // "b" get true and false, and without a mark both get false.
        card->SetBundleInfo(info, progress, menuData->isOnlineData, fallback,
                            sceneIdToAutoload && *sceneIdToAutoload == info.name);
    }
    // The mark lasts for one load, even if no item matched it, so a later refresh cannot start a
    // download nobody asked for.
    sceneIdToAutoload.reset();
    RaisePageChanged();
    // Only the first load shows the carousel and plays the entrance; a newer copy then updates the
    // cards without replaying it.
    if (!isScrollViewLoaded) {
        isScrollViewLoaded = true;
        if (scrollView) scrollView->gameObject()->SetActive(true);
        if (menuSectionUI) menuSectionUI->StartFlow();
    }
}

void MenuSectionController::OnCardAttemptedDownloadWithoutOnlineData(ScrollViewScene* card) {
    Log("OnCardAttemptedDownloadWithoutOnlineData: " + card->bundleInfo().name);
    if (isDownloadingMenu) return;
    Log("Setting to Autoload and retrying to download Menu.");
    sceneIdToAutoload = card->bundleInfo().name;
    StartDownload(false);
}

void MenuSectionController::OnSceneReady(std::shared_ptr<AssetBundle> pack,
                                         Storage::ExperienceId experienceId) {
    UXManager* flow = UXManager::Instance();
    // Several cards can become ready close together. The first one sets isLoadingScene and the
    // rest are ignored until StartSection clears it; a pack that arrives after the menu stopped
    // being the current section is ignored too.
    if (flow->CurrentSectionController() != this || isLoadingScene) return;
    isLoadingScene = true;
    Ref<MenuSectionController> self(this);
    // The lambda shares ownership of the pack, keeping it alive during the fade-out. The scene is
    // created before the section completes, and also if this controller has gone by then.
    auto handOver = [self, pack, experienceId] {
        SceneManager::Instance()->InstantiateBundle(pack, experienceId);
        if (self) self->CompleteSection();
    };
    if (menuSectionUI)
        menuSectionUI->StartHide(handOver);
    else
        handOver();
}

void MenuSectionController::OnPageChange(ScrollViewScene* card) {
    if (menuSectionUI) menuSectionUI->SetCurrentActiveSceneCard(card);
}

void MenuSectionController::CompleteSection() {
    SectionController::CompleteSection();
    // The cards and isScrollViewLoaded survive hiding, so the next StartSection takes the short
    // path that only refreshes progress.
    gameObject()->SetActive(false);
    sceneIdToAutoload.reset();
}

}  // namespace Vexo::Kestrani
