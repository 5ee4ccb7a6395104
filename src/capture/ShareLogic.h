#pragma once
// The share view: while shown it previews the last capture (a photo as a picture, a video
// looping through the video player) and puts a photo in the gallery; its share button hands the
// file to the system's share sheet, telling listeners before the sheet is asked for and after
// it has closed. A capture still being written is waited for, so the view never shows or saves
// the one before. Main thread only.
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/VideoPlayerComponent.h"
#include "src/capture/SceneCapture.h"
#include "src/ui/RawImageFit.h"

namespace Vexo::Kestrani {

class ShareLogic : public Behaviour {
public:
    Event<bool> SharePanelVisibilityChanged;
    Ref<SceneCapture> sceneRecorder;
    Ref<UI::RawImageAspect> previewImage;
    Ref<VideoPlayerComponent> videoPlayer;
    std::shared_ptr<Texture2D> screenshot;
    bool isSharing = false;

    void OnEnable() override;
    void OnDisable() override;
    void ShareVideo();
    void SaveImage(const std::shared_ptr<Texture2D>& picture);

    template <class V>
    void Fields(V& v) {
        v("sceneRecorder", sceneRecorder);
        v("previewImage", previewImage);
        v("videoPlayer", videoPlayer);
    }

private:
    Routine ShowPreview();
    Routine Share();
    Coroutine preview_;
};

}  // namespace Vexo::Kestrani
