/*
 * Shows the last capture while the view is enabled and passes its file to the gallery or the share
 * sheet. OnEnable starts the preview routine, which waits for the recorder to settle and then
 * branches on the capture type; OnDisable stops both routine and player. Sharing runs apart from
 * this: ShareVideo sets a guard and, after a short delay, starts the Share routine, which raises
 * the visibility event around the sheet.
 */
#include "src/capture/ShareLogic.h"

#include <fstream>
#include <iterator>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/os/Gallery.h"
#include "platform/os/ShareSheet.h"
#include "platform/render/Graphics.h"
#include "platform/tween/Tween.h"
#include "src/app/SoundHooks.h"

namespace Vexo::Kestrani {

namespace {
constexpr float kShareDelay = 0.75f, kGuardAfterShare = 0.1f;
constexpr int kPreviewWidth = 720, kPreviewHeight = 1280;

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}
}  // namespace

void ShareLogic::OnEnable() {
    // The handle is kept so that OnDisable can end a preview still waiting for its capture.
    preview_ = StartCoroutine(ShowPreview());
}

Routine ShareLogic::ShowPreview() {
    SceneCapture* recorder = sceneRecorder.get();
    if (!recorder) co_return;
    auto settled = [recorder] { return !recorder->captureInProgress(); };
    co_await Until(settled);
    // Read only after the wait, as until then the path and type may belong to the capture before.
    const std::string path = recorder->capturedAssetPath;
    if (recorder->captureType == SceneCapture::CaptureType::Video) {
        VideoPlayerComponent* player = videoPlayer.get();
        if (!player) co_return;
        // The target is made once and used again for later videos.
        if (!player->targetTexture)
            player->targetTexture =
                std::make_shared<RenderTexture>(kPreviewWidth, kPreviewHeight, 0);
        if (UI::RawImageAspect* preview = previewImage.get())
            preview->SetTexture(player->targetTexture);
        player->SetUrl(path);
        player->isLooping = true;
        player->Play();
        co_return;
    }
    if (!screenshot) screenshot = std::make_shared<Texture2D>(2, 2);
    std::vector<uint8_t> bytes;
    if (ReadFile(path, bytes) && screenshot->LoadImage(bytes)) {
        if (UI::RawImageAspect* preview = previewImage.get()) preview->SetTexture(screenshot);
    } else {
        Debug::LogError("Failed to load screenshot for preview.");
    }
    // Runs even when the preview could not be loaded, because the save works from the file and not
    // from the texture.
    SaveImage(screenshot);
    Debug::Log("Successfully saved screenshot");
}

void ShareLogic::OnDisable() {
    StopCoroutine(preview_);
    if (VideoPlayerComponent* player = videoPlayer.get()) {
        player->Stop();
        // The next preview must not flash this one's last frame.
        if (player->targetTexture) Graphics::ClearRenderTarget(player->targetTexture, {0, 0, 0, 1});
    }
}

void ShareLogic::SaveImage(const std::shared_ptr<Texture2D>&) {
    SceneCapture* recorder = sceneRecorder.get();
    GallerySave save;
    // With no recorder, an empty path is passed on.
    save.AddMediaFromPath(recorder ? recorder->capturedAssetPath : std::string());
    save.Commit({});
}

void ShareLogic::ShareVideo() {
    SoundHooks::PlayPrimaryButtonSfx();
    // Taps are ignored from the first one until 0.1 s after Share starts, about 0.75 + 0.1 = 0.85
    // s in all.
    if (isSharing) return;
    isSharing = true;
    // The component may be gone when the delay ends, so the call holds a Ref and looks it up
    // again.
    Ref<ShareLogic> self(this);
    Tween::DelayedCall(kShareDelay, [self] {
        ShareLogic* live = self.get();
        if (!live) return;
        // The view was left in the meantime: nothing to share from, and the guard must not
        // outlive it.
        if (!live->isActiveAndEnabled())
            live->isSharing = false;
        else
            live->StartCoroutine(live->Share());
    });
}

Routine ShareLogic::Share() {
    Ref<ShareLogic> self(this);
    // The guard is released by its own timer, so it does not depend on the sheet ever reporting
    // that it has closed.
    Tween::DelayedCall(kGuardAfterShare, [self] {
        if (ShareLogic* live = self.get()) live->isSharing = false;
    });
    const std::string path = sceneRecorder ? sceneRecorder->capturedAssetPath : std::string();
    Debug::Log("Sharing asset at: " + path);
    SharePanelVisibilityChanged.Invoke(true);
    if (path.empty()) {
        Debug::LogError("Failed to load screenshot for sharing.");
    } else {
        // Shared with the sheet's callback, which sets it whatever the result, so a cancelled
        // share also ends the wait.
        auto closed = std::make_shared<bool>(false);
        SharePayload payload;
        payload.AddFile(path);
        payload.Commit([closed](bool) { *closed = true; });
        auto sheetClosed = [closed] { return *closed; };
        co_await Until(sheetClosed);
        Debug::Log("Successfully shared asset: {result}");
    }
    // Reached with or without a file, so a routine that runs to its end pairs each true with a
    // false.
    SharePanelVisibilityChanged.Invoke(false);
}

}  // namespace Vexo::Kestrani
