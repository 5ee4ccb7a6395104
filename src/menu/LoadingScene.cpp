/*
 * Downloads one pack on a button press, shows its progress and then instantiates its game objects
 * over several frames. SetBundleInfo must come before LoadPack, which downloads whatever
 * bundleInfo holds at that moment. The callbacks keep a Ref to the page and test it, because the
 * page may be destroyed before they run.
 */
#include "src/menu/LoadingScene.h"

#include "platform/assets/AssetBundleRequest.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/engine/Debug.h"
#include "src/bundles/BundleManager.h"
#include "src/localization/LocalizedString.h"

namespace Vexo::Kestrani {

using AssetBundles::BundleManager;

void LoadingScene::SetBundleInfo(AssetBundles::BundleInfo info) {
    bundleInfo = std::move(info);
    // Numbers each title lookup so that a late answer cannot overwrite a newer title: after two
    // quick calls the counter is 2, and the answer carrying 1 is dropped.
    const int request = ++titleRequest_;
    Ref<LoadingScene> self(this);
    Localization::LocalizedString::ForKey(
        "menu.scene.label.prefix", [self, request](const std::string& prefix) {
            if (self && self->title && self->titleRequest_ == request)
                self->title->text = prefix + self->bundleInfo.name;
        });
}

void LoadingScene::OnEnable() {
    // Connected on enable and cut on disable, so showing the page again does not make one click
    // start two downloads.
    if (downloadButton) downloadClick_ = downloadButton->onClick.Connect([this] { LoadPack(); });
}

void LoadingScene::OnDisable() {
    downloadClick_.Disconnect();
}

void LoadingScene::LoadPack() {
    if (downloadButton) downloadButton->gameObject()->SetActive(false);
    if (progressBar) progressBar->gameObject()->SetActive(true);
    Debug::Log("Downloading bundle:" + bundleInfo.Description());
    Ref<LoadingScene> self(this);
    BundleManager::Instance()->DownloadAssetBundle(
        bundleInfo,
        [self](float progress) {
            if (self && self->progressBar) self->progressBar->SetValue(progress);
        },
        [](BundleManager::BundleLocation) {},
        [self](std::shared_ptr<AssetBundle> pack, std::optional<std::string> error) {
            if (!self) return;
            if (!pack) {
                Debug::Log("Failed to get bundle with error: " + error.value_or(""));
                return;
            }
            if (self->progressBar) self->progressBar->gameObject()->SetActive(false);
            Debug::Log("AssetBundle was downloaded.");
            // The objects are made only if the page is still active when the pack arrives.
            if (self->gameObject()->activeInHierarchy())
                self->StartCoroutine(self->MakeObjects(pack));
        });
}

Routine LoadingScene::MakeObjects(std::shared_ptr<AssetBundle> pack) {
    std::shared_ptr<AssetBundleRequest> request = pack->LoadAllAssetsAsync();
    while (!request->isDone()) co_await EndOfFrame();
    createdObjects.clear();
    std::vector<GameObject*> made;
    for (const std::shared_ptr<Asset>& asset : request->allAssets()) {
        auto prefab = std::dynamic_pointer_cast<GameObjectAsset>(asset);
        // Assets that are not game objects are skipped.
        if (!prefab) continue;
        if (GameObject* instance = prefab->Instantiate(glm::vec3(0), glm::quat(1, 0, 0, 0))) {
            createdObjects.emplace_back(instance);
            made.push_back(instance);
        }
        // Yielding after each prefab spreads the instantiation cost over frames.
        co_await EndOfFrame();
    }
    // Unloading waits until the last prefab has been instantiated, because the loop takes its
    // prefabs from this pack.
    pack->Unload(false);
    DidInstantiateObjects.Invoke(made);
    if (downloadButton) downloadButton->gameObject()->SetActive(true);
}

}  // namespace Vexo::Kestrani
