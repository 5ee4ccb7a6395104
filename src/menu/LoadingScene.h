#pragma once
// A stand-alone loader page: downloads one pack with a progress bar and makes its objects.
// After a failed request the page keeps its bar and shows no download button.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "src/bundles/BundleInfo.h"

class AssetBundle;

namespace Vexo::Kestrani {

class LoadingScene : public Behaviour {
public:
    Event<std::vector<GameObject*>> DidInstantiateObjects;
    Ref<Text> title;
    Ref<Slider> progressBar;
    Ref<Button> downloadButton;
    AssetBundles::BundleInfo bundleInfo;
    std::vector<Ref<GameObject>> createdObjects;

    void SetBundleInfo(AssetBundles::BundleInfo info);
    void LoadPack();
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("title", title);
        v("progressBar", progressBar);
        v("downloadButton", downloadButton);
    }

private:
    Routine MakeObjects(std::shared_ptr<AssetBundle> pack);
    int titleRequest_ = 0;
    Connection downloadClick_;
};

}  // namespace Vexo::Kestrani
