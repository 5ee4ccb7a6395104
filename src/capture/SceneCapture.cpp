/*
 * Turns presses of the capture button into photos or videos. The pointer calls only note times and
 * flags, or take a photo; Update reads them each frame to start, time and stop a recording.
 * Stopping hands over to the FinishRecording routine, which waits for the recorder, moves the file
 * to its final path and then saves it to the gallery. Photos and videos share isProcessing, which
 * holds Update back, and pending_, which tells other components that a capture has not settled.
 */
#include "src/capture/SceneCapture.h"

#include <algorithm>
#include <filesystem>

#include "platform/audio/AudioRuntime.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/os/Gallery.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraInput.h"
#include "platform/render/ScreenCapture.h"
#include "platform/video/VideoRecorder.h"
#include "src/app/SoundHooks.h"
#include "src/capture/CaptureFileName.h"
#include "src/experience/ExperienceSectionUI.h"
#include "src/menu/DataManager.h"
#include "src/net/ServerConfigManager.h"

namespace fs = std::filesystem;

namespace Vexo::Kestrani {

namespace {
constexpr int kVideoWidth = 720, kVideoHeight = 1280;
constexpr int64_t kVideoBitRate = 4096000;

// The recorder writes here; the finished file moves into the captures folder.
std::string RecordingPath() {
    return (fs::path(Application::persistentDataPath()) / "recording.mp4").string();
}

std::string CapturePath(const std::string& extension) {
    // The name is taken from the clock at this call, so callers keep the returned path rather than
    // ask for it again.
    return (fs::path(DataManager::CapturesDirectory()) / CaptureFileNameNow(extension)).string();
}
}  // namespace

SceneCapture::SceneCapture() = default;
SceneCapture::~SceneCapture() = default;

void SceneCapture::OnEnable() {
    // When no config manager exists yet, the flag stays as it was, which is off by default.
    if (auto* config = Data::ServerConfigManager::Existing())
        videoRecordingEnabled = config->ActiveConfig().videoRecordingEnabled;
}

void SceneCapture::OnDisable() {
    // The camera input was built on the recorder, so it is released before the recorder goes.
    cameraInput.reset();
    if (videoRecorder) {
        videoRecorder.reset();
        std::error_code ec;
        // The error code overload keeps a missing or locked file from throwing.
        fs::remove(RecordingPath(), ec);
    }
    isRecordingVideo = pointerDown = isProcessing = false;
    // A photo may still be with its writer at this point; its callback can come later and allows
    // for the count already being zero.
    pending_ = 0;
    SetRing(0);
}

void SceneCapture::Update() {
    // Pumped ahead of the early return, so a recorder that is finishing is still served while
    // isProcessing is set.
    if (videoRecorder) videoRecorder->Pump();
    if (isProcessing || !videoRecordingEnabled) return;
    // With the default times, recording starts at 0.5 s of holding, the ring is half full at 8 s
    // ((8 - 0.5) / 15), and the stop comes once the hold passes 15.5 s.
    const float held = Time::time() - pointerDownTime;
    if (pointerDown && held >= requiredHoldTime) {
        if (!isRecordingVideo)
            StartRecording();
        else if (held - requiredHoldTime > maxVideoLenght)
            StopVideoRecording();
        else
            SetRing((held - requiredHoldTime) / maxVideoLenght);
    } else if (!pointerDown && isRecordingVideo) {
        // This sets isProcessing, which keeps Update from coming back here while isRecordingVideo
        // stays true until the file is finished.
        StopVideoRecording();
        SetRing(0);
        if (ExperienceSectionUI* ui = experienceSectionUI.get()) ui->ShowShareUI();
        if (recordUI) recordUI->SetActive(false);
    }
}

void SceneCapture::OnPointerDown() {
    pointerDown = true;
    pointerDownTime = Time::time();
}

void SceneCapture::OnPointerUp() {
    // A longer hold with video on takes no photo; clearing pointerDown is enough, as Update then
    // sees the release and stops the recording.
    if (Time::time() - pointerDownTime < requiredHoldTime || !videoRecordingEnabled)
        CaptureScreenshot();
    pointerDown = false;
}

void SceneCapture::CaptureScreenshot() {
    isProcessing = true;
    ++pending_;
    const std::string path = CapturePath(".png");
    capturedAssetPath = path;
    // Phones here always stand upright; a landscape screen would swap these.
    const int width = Screen::width(), height = Screen::height();
    // The photo may be written after this component has gone, so the callback holds a Ref and
    // checks it instead of using the bare pointer.
    Ref<SceneCapture> self(this);
    auto written = [self, path](const std::string& error) {
        SceneCapture* live = self.get();
        if (!live) return;
        // OnDisable may have reset the count while the photo was being written, so it is kept from
        // going below zero.
        live->pending_ = std::max(0, live->pending_ - 1);
        live->isProcessing = false;
        if (!error.empty()) {
            Debug::LogError("Could not write the screenshot " + path + ": " + error);
            return;
        }
        live->captureType = CaptureType::Screenshot;
        live->PlayButtonSFX();
        Debug::Log("Captured screenshot at: " + path);
    };
    // This text stands when there is no main camera. A capture that cannot start goes through the
    // same callback as a failed write, so pending_ and isProcessing are released either way.
    std::string error = "no main camera";
    Camera* camera = Camera::main();
    if (!camera ||
        !ScreenCapture::CaptureCameraPhoto(*camera, width, height, path, written, &error))
        written(error);
}

void SceneCapture::StartRecording() {
    VideoRecorderSettings settings;
    settings.width = kVideoWidth;
    settings.height = kVideoHeight;
    settings.frameRate = videoFrameRate;
    const AudioFormat audio =
        AudioRuntime::Output() ? AudioRuntime::Output()->Format() : AudioFormat{};
    settings.audioSampleRate = audio.sampleRate;
    settings.audioChannels = audio.channels;
    settings.bitRate = kVideoBitRate;
    settings.keyFrameInterval = 2;
    settings.rowsBottomUp = true;  // as the camera input reads its target
    auto recorder = std::make_unique<VideoRecorder>();
    // The recorder stays local until it has started, so a failed start leaves videoRecorder empty
    // and isRecordingVideo false.
    if (VideoStatus status = recorder->Start(RecordingPath(), settings); !status) {
        Debug::LogError("Could not start recording: " + status.error);
        return;
    }
    videoRecorder = std::move(recorder);
    cameraInput = std::make_unique<CameraInput>(*videoRecorder, Camera::main());
    isRecordingVideo = true;
    Debug::Log("Started recording...");
}

void SceneCapture::StopVideoRecording() {
    // Both Update and outside callers can ask for a stop; a recording that is already finishing
    // must not be finished or counted twice.
    if (!isRecordingVideo || !videoRecorder || videoRecorder->isFinishing()) return;
    pointerDown = false;
    SetRing(0);
    isProcessing = true;
    ++pending_;
    cameraInput.reset();  // no audio input is ever attached
    // Shared by the callback and the routine: empty until the recorder reports, then holding its
    // status and the path of the recorded file.
    auto finished = std::make_shared<std::optional<std::pair<VideoStatus, std::string>>>();
    videoRecorder->FinishAsync([finished](const VideoStatus& status, const std::string& path) {
        *finished = std::make_pair(status, path);
    });
    StartCoroutine(FinishRecording(finished));
}

Routine SceneCapture::FinishRecording(
    std::shared_ptr<std::optional<std::pair<VideoStatus, std::string>>> finished) {
    auto recorderDone = [finished] { return finished->has_value(); };
    co_await Until(recorderDone);
    // The recorder and both flags are cleared before the outcome is looked at, so a failed finish
    // still leaves the button usable. Each failure below also has to lower pending_, or the share
    // view would go on waiting.
    videoRecorder.reset();
    isRecordingVideo = false;
    isProcessing = false;
    auto [status, recorded] = **finished;
    if (!status) {
        --pending_;
        Debug::LogError("Could not finish the recording: " + status.error);
        co_return;
    }
    const std::string path = CapturePath(".mp4");
    std::error_code ec;
    fs::rename(recorded, path, ec);
    if (ec) {
        --pending_;
        Debug::LogError("Could not move the recording to " + path + ": " + ec.message());
        co_return;
    }
    capturedAssetPath = path;
    captureType = CaptureType::Video;
    // Lowered only once the path and type are set, since waiting views read them straight after.
    // It comes before the gallery save, so a preview need not wait for that.
    --pending_;
    auto saved = std::make_shared<bool>(false);
    GallerySave save;
    save.AddMediaFromPath(path);
    // The result is not looked at: success or failure alike ends the wait.
    save.Commit([saved](bool) { *saved = true; });
    auto galleryDone = [saved] { return *saved; };
    co_await Until(galleryDone);
    PlayButtonSFX();
    Debug::Log("Stopped recording, with asset at: " + path);
}

void SceneCapture::GoBackToExperience() {
    if (experienceUI) experienceUI->SetActive(true);
    if (recordUI) recordUI->SetActive(false);
}

void SceneCapture::GoToShare() {
    if (recordUI) recordUI->SetActive(false);
    if (shareUI) shareUI->SetActive(true);
}

void SceneCapture::PlayButtonSFX() {
    if (isProcessing) Debug::Log("isProcessing");
    if (pointerDown) Debug::Log("pointerDown");
    SoundHooks::PlayTertiaryButtonSfx();
}

void SceneCapture::SetRing(float amount) {
    if (Image* ring = fillImage.get()) ring->fillAmount = std::clamp(amount, 0.f, 1.f);
}

void SceneCaptureButton::OnPointerDown(PointerEventData&) {
    if (SceneCapture* capture = sceneCapture.get()) capture->OnPointerDown();
}

void SceneCaptureButton::OnPointerUp(PointerEventData&) {
    if (SceneCapture* capture = sceneCapture.get()) capture->OnPointerUp();
}

}  // namespace Vexo::Kestrani
