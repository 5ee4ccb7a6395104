#include "platform/render/CameraInput.h"

#include <cmath>

#include "platform/engine/Engine.h"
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
    if (Engine* engine = Engine::CurrentOrNull())
        hook_ = engine->AddHook(FramePhase::PostFrame, [this] { Capture(); });
    take_ = [this](int, int, double time, const FrameReadbackQueue::Reader& read) {
        Deliver(time, read);
    };
}

CameraInput::~CameraInput() {
    if (Engine* engine = Engine::CurrentOrNull(); engine && hook_ != 0) engine->RemoveHook(hook_);
    // The pictures still being read belong at the end of the video.
    Collect(0);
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
