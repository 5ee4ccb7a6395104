#pragma once
// The capture button's world: a camera over a coloured quad on the shared headless device,
// the three screens, a SceneCapture wired to them and the share view on the share screen, a
// phone clock pinned to a time of day, and frames of 1/64 s so every hold time is exact.
#include <chrono>
#include <filesystem>

#include "platform/os/Gallery.h"
#include "platform/os/OsTasks.h"
#include "platform/os/ShareSheet.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoRecorder.h"
#include "src/app/SoundHooks.h"
#include "src/capture/SceneCapture.h"
#include "src/capture/ShareLogic.h"
#include "src/ui/LocalClock.h"
#include "tests/platform/render/RenderFixture.h"

namespace capture {

using namespace Vexo::Kestrani;
namespace fs = std::filesystem;

constexpr double kDt = 1.0 / 64;

class CaptureFixture : public RenderFixture {
protected:
    CaptureFixture() {
        engine->facts().persistentDataPath = dataDir().string();
        ShareSheet::Forget();
        At(9, 5, 7);
        Vexo::SoundHooks::playTertiaryButtonSfx = [this] { ++tertiarySounds; };
        Vexo::SoundHooks::playPrimaryButtonSfx = [this] { ++primarySounds; };
    }
    ~CaptureFixture() override {
        Settle();
        ShareSheet::Forget();
        Vexo::Util::LocalClock::now = nullptr;
        Vexo::SoundHooks::playTertiaryButtonSfx = nullptr;
        Vexo::SoundHooks::playPrimaryButtonSfx = nullptr;
    }
    // The world, built once the test knows whether video is allowed.
    void Build(bool video = true, int frameRate = 30) {
        AddCamera({0, 0, -3}, {0.2f, 0.4f, 0.6f, 1});
        quad = AddMesh(PrimitiveType::Quad, {0, 0, 0}, Colour({1, 0, 0, 1}));
        GameObject* root = GameObject::Create("ExperienceSectionUI");
        root->SetActive(false);
        view = root->AddComponent<ExperienceSectionUI>();
        for (auto [field, name] :
             {std::pair{&view->experienceUI, "InScene"}, std::pair{&view->recordUI, "RecordScreen"},
              std::pair{&view->shareUI, "ShareScreen"}}) {
            GameObject* screen = GameObject::Create(name);
            screen->transform()->SetParent(root->transform(), false);
            *field = screen;
        }
        view->shareUI->SetActive(false);
        share = view->shareUI->AddComponent<ShareLogic>();
        GameObject* player = GameObject::Create("ShareVideoPlayer");
        player->transform()->SetParent(view->shareUI->transform(), false);
        share->videoPlayer = player->AddComponent<VideoPlayerComponent>();
        share->videoPlayer->playOnAwake = false;
        GameObject* preview = GameObject::Create("SharePreview");
        preview->transform()->SetParent(view->shareUI->transform(), false);
        preview->AddComponent<RectTransform>();
        preview->AddComponent<RawImage>();
        share->previewImage = preview->AddComponent<Vexo::UI::RawImageAspect>();
        GameObject* holder = GameObject::Create("SceneCapture");
        holder->transform()->SetParent(root->transform(), false);
        capture = holder->AddComponent<SceneCapture>();
        capture->experienceSectionUI = view;
        capture->experienceUI = view->experienceUI;
        capture->recordUI = view->recordUI;
        capture->shareUI = view->shareUI;
        capture->fillImage = holder->AddComponent<Image>();
        capture->videoFrameRate = frameRate;
        share->sceneRecorder = capture;
        root->SetActive(true);
        capture->videoRecordingEnabled = video;
        RunFrames(1, kDt);
    }
    void At(int h, int m, int s) {
        Vexo::Util::LocalClock::now = [h, m, s] {
            using namespace std::chrono;
            return local_days{year{2026} / 12 / 24} + hours{h} + minutes{m} + seconds{s};
        };
    }
    // Presses the button, runs `seconds` of frames and releases it.
    void Hold(double seconds, double dt = kDt) {
        capture->OnPointerDown();
        RunFrames(static_cast<int>(std::lround(seconds / dt)), dt);
        capture->OnPointerUp();
    }
    // Lets the workers end what they were doing and the frames deliver it, until nothing of the
    // capture, the gallery or the photo writer is pending.
    void Settle() {
        for (int i = 0; i < 200; ++i) {
            ScreenCapture::FinishPhotos();
            if (capture && capture->videoRecorder && capture->videoRecorder->isFinishing())
                capture->videoRecorder->Finish();
            OsTasks::Finish();
            RunFrames(1, kDt);
            const bool busy = capture && (capture->captureInProgress() || capture->isProcessing);
            if (!busy && OsTasks::pending() == 0 && ScreenCapture::photosInProgress() == 0) return;
        }
        ADD_FAILURE() << "the capture never settled";
    }
    fs::path Captures() const { return dataDir() / "Captures"; }
    std::vector<std::string> CaptureFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Captures(), ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    MeshRenderer* quad = nullptr;
    ExperienceSectionUI* view = nullptr;
    SceneCapture* capture = nullptr;
    ShareLogic* share = nullptr;
    int tertiarySounds = 0;
    int primarySounds = 0;
};

}  // namespace capture
