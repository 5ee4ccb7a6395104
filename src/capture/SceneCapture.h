#pragma once
// The capture button of a playing scene: a tap takes a photo of the augmented view (the main
// camera alone, no interface), a hold records a video of it while video is allowed. Photos and
// videos land in the captures folder; videos also go to the phone's gallery once finished.
//
// Per frame (Update), unless a capture is being written or video is off:
//   1. held for requiredHoldTime or more: start a recording, or stop it past maxVideoLenght of
//      recording, or move the progress ring on;
//   2. released while recording: stop, clear the ring, open the share view, hide the overlay.
// A release before requiredHoldTime (or any release with video off) takes a photo.
// Main thread only; the photo is encoded and the video finished on workers.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoStatus.h"
#include "src/experience/ExperienceSectionUI.h"

class VideoRecorder;
class CameraInput;

namespace Vexo::Kestrani {

class SceneCapture : public Behaviour {
public:
    enum class CaptureType { Screenshot = 0, Video = 1 };

    std::string capturedAssetPath;
    CaptureType captureType = CaptureType::Screenshot;
    int32_t videoFrameRate = 30;
    float maxVideoLenght = 15;
    float requiredHoldTime = 0.5f;
    bool videoRecordingEnabled = false;
    std::unique_ptr<VideoRecorder> videoRecorder;
    std::unique_ptr<CameraInput> cameraInput;
    bool isRecordingVideo = false;
    bool pointerDown = false;
    float pointerDownTime = 0;
    bool isProcessing = false;
    Ref<ExperienceSectionUI> experienceSectionUI;
    Ref<GameObject> experienceUI, recordUI, shareUI;
    Ref<Image> fillImage;

    SceneCapture();
    ~SceneCapture() override;

    void OnEnable() override;
    // Leaving the scene mid-capture: the recording ends where it is and is not kept, and no
    // capture counts as in progress any more.
    void OnDisable() override;
    void Update() override;
    void OnPointerDown();
    void OnPointerUp();

    void CaptureScreenshot();
    void StartRecording();
    void StopVideoRecording();
    void GoBackToExperience();
    void GoToShare();
    void PlayButtonSFX();

    // A photo or video is still on its way to its final path: capturedAssetPath and
    // captureType are only settled once this is false (the share view waits for it).
    bool captureInProgress() const { return pending_ > 0; }

    template <class V>
    void Fields(V& v) {
        v("videoFrameRate", videoFrameRate);
        v("maxVideoLenght", maxVideoLenght);
        v("requiredHoldTime", requiredHoldTime);
        v("experienceSectionUI", experienceSectionUI);
        v("experienceUI", experienceUI);
        v("recordUI", recordUI);
        v("shareUI", shareUI);
        v("fillImage", fillImage);
    }

private:
    Routine FinishRecording(
        std::shared_ptr<std::optional<std::pair<VideoStatus, std::string>>> finished);
    void SetRing(float amount);
    int pending_ = 0;
};

// On the capture button: hands its presses and releases to the scene's capture.
class SceneCaptureButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<SceneCapture> sceneCapture;

    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;

    template <class V>
    void Fields(V& v) {
        v("sceneCapture", sceneCapture);
    }
};

}  // namespace Vexo::Kestrani
