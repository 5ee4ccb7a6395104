#include "platform/render/CameraInput.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/gfx/CameraView.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/video/VideoRecorder.h"

CameraInput::CameraInput(VideoRecorder& recorder, Camera* camera, std::function<double()> clock)
    : recorder_(recorder),
      camera_(camera),
      followMain_(camera == nullptr),
      clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return Engine::Current().clock().Now(); };
    view_ = SceneRenderer::AddViewAfterCameras([this] { Capture(); });
    // While recording, the screen's shadow map is fitted to the recording's view as well, every
    // frame alike (a fit that changed with the video's slots would make the shadows shimmer).
    sight_ = SceneRenderer::AddShadowSight([this](std::vector<glm::mat4>& sights) {
        Camera* camera = followMain_ ? Camera::main() : camera_.get();
        if (!recorder_.isRecording() || !camera) return;
        if (!size_)
            size_ = std::make_shared<RenderTexture>(recorder_.settings().width,
                                                    recorder_.settings().height, 0);
        const CameraView v = RecordingView(*camera, size_);
        sights.push_back(v.projectionMatrix * v.worldToCameraMatrix);
    });
    take_ = [this](int, int, double time, const FrameReadbackQueue::Reader& read) {
        Deliver(time, read);
    };
}

CameraInput::~CameraInput() {
    view_.Disconnect();
    sight_.Disconnect();
    // The pictures still being read belong at the end of the video.
    Collect(0);
}

CameraView CameraInput::RecordingView(Camera& camera, std::shared_ptr<RenderTexture> target) {
    std::shared_ptr<RenderTexture> previous = std::move(camera.targetTexture);
    camera.targetTexture = std::move(target);
    CameraView v = camera.View();
    camera.targetTexture = std::move(previous);
    return v;
}

void CameraInput::Deliver(double time, const FrameReadbackQueue::Reader& read) {
    if (!recorder_.isRecording()) return;
    // Read straight into the recorder's own buffer.
    if (VideoStatus status = recorder_.PushFrame(time, read); !status)
        error_ = status.error;
    else
        ++captured_;
}

void CameraInput::Collect(size_t keep) {
    SceneRenderer* r = SceneRenderer::Active();
    if (reads_.inFlight() == 0 || !r) return;
    std::string why;
    if (!reads_.Collect(r->device(), keep, take_, &why)) error_ = why;
}

void CameraInput::Capture() {
    // Pictures whose drawing is done go to the recorder without waiting for the others.
    Collect(reads_.depth());
    Camera* camera = followMain_ ? Camera::main() : camera_.get();
    SceneRenderer* r = SceneRenderer::Active();
    if (!recorder_.isRecording() || !camera || !r) return;
    const VideoRecorderSettings& s = recorder_.settings();
    const double now = clock_();
    if (!started_) {
        started_ = true;
        firstTime_ = now;
    }
    // The recorder keeps one picture per slot; drawing a second one for a slot is wasted.
    const auto slot = static_cast<int64_t>(std::llround((now - firstTime_) * s.frameRate));
    if (slot <= lastSlot_) return;
    std::string why;
    RenderTexture* target = reads_.NextTarget(r->device(), s.width, s.height, take_, &why);
    if (!target) {
        error_ = why;
        return;
    }
    // The camera draws into a target of the ring; `previous` keeps its own alive meanwhile.
    std::shared_ptr<RenderTexture> previous = std::move(camera->targetTexture);
    camera->targetTexture = std::shared_ptr<RenderTexture>(target, [](RenderTexture*) {});
    const bool drawn = r->RenderCamera(*camera);
    camera->targetTexture = std::move(previous);
    if (!drawn) {
        error_ = "the camera could not render";
        return;
    }
    lastSlot_ = slot;
    // Read a frame or two later, once drawn; it reaches the recorder with this time.
    reads_.Submit(now);
}
