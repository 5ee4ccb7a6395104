#pragma once
// The simulated phone in a content room, rendering its camera image, with the app's AR camera
// on top (camera manager, pose, background) and an AR session: what the scene's render
// effects see on a phone. Pictures are drawn only when taken. Skips without graphics.
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/xr/ARCameraBackground.h"
#include "platform/xr/ARCameraManager.h"
#include "platform/xr/ARSession.h"
#include "platform/xr/XRRuntime.h"
#include "platform/xr/sim/SimCameraImage.h"
#include "platform/xr/sim/SimDevice.h"
#include "tests/gfxsupport/HeadlessGraphics.h"
#include "tests/support/EngineFixture.h"

class SimRoomFixture : public EngineFixture {
protected:
    static constexpr int kWidth = 180, kHeight = 390;

    // Opens the room, changed first by `edit` (furniture added or restyled).
    void OpenRoom(const std::string& name,
                  const std::function<void(SimRoomDefinition&)>& edit = {}) {
        renderer = SharedSceneRenderer(64);
        if (!renderer) GTEST_SKIP() << "no graphics here: " << SharedGraphicsError();
        renderer->autoRender = false;
        sim = std::make_shared<SimDevice>();
        std::string error;
        ASSERT_TRUE(sim->LoadRoom(KESTRANI_CONTENT_DIR "/rooms", name, error)) << error;
        if (edit) {
            SimRoomDefinition room = sim->room().definition();
            edit(room);
            SimRoom edited;
            ASSERT_TRUE(edited.LoadDefinition(room, error)) << error;
            sim->UseRoom(std::move(edited));
        }
        XRRuntime::SetProvider(sim);
        XRRuntime::SetCameraPermissionSource([] { return true; });
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetActive(false);
        camera = cam->AddComponent<Camera>();
        camera->cullingMask = ~(1 << SimCameraImage::kLayer);
        camera->nearClipPlane = 0.05f;
        camera->farClipPlane = 100;
        cameraManager = cam->AddComponent<ARCameraManager>();
        cam->AddComponent<ARPoseDriver>();
        cam->AddComponent<ARCameraBackground>();
        GameObject::Create("AR Session")->AddComponent<ARSession>();
        cameraManager->frameReceived.Add([this](ARCameraFrameEventArgs) { ++frames; });
    }
    // Wakes the AR camera with whatever was added to it.
    void StartCamera() { camera->gameObject()->SetActive(true); }

    void TearDown() override {
        if (renderer) renderer->autoRender = true;
        XRRuntime::SetProvider(nullptr);
    }

    // Stands the phone at `from`, looking at `at`.
    void Stand(glm::vec3 from, glm::vec3 at) {
        const glm::vec3 d = at - from;
        sim->motion().Place(from, glm::degrees(std::atan2(d.x, d.z)),
                            glm::degrees(std::atan2(d.y, glm::length(glm::vec2(d.x, d.z)))));
    }
    // The camera's exposure settles within about two seconds (to 2%); camera frames come at 30
    // a second, so the app's frames are run at that rate.
    void Settle() { RunFor(2, 1.0 / 30); }
    // Runs until the next camera frame has arrived and been applied.
    void NextCameraFrame() {
        const int before = frames;
        ASSERT_TRUE(RunUntil([&] { return frames > before; }, 30));
    }
    Texture2D Picture() {
        Texture2D shot(1, 1, TextureFormat::RGB24);
        std::string error;
        EXPECT_TRUE(ScreenCapture::CaptureCamera(*camera, kWidth, kHeight, shot, &error)) << error;
        return shot;
    }

    SceneRenderer* renderer = nullptr;
    std::shared_ptr<SimDevice> sim;
    Camera* camera = nullptr;
    ARCameraManager* cameraManager = nullptr;
    int frames = 0;
};
