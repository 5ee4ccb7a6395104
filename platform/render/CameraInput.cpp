#include "platform/render/CameraInput.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/gfx/FrameReadback.h"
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
}

CameraInput::~CameraInput() {
    if (Engine* engine = Engine::CurrentOrNull(); engine && hook_ != 0) engine->RemoveHook(hook_);
}

void CameraInput::Capture() {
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
    if (!target_ || target_->width() != s.width || target_->height() != s.height) {
        target_ = std::make_shared<RenderTexture>(s.width, s.height, 24);
        target_->name = "recording";
    }
    std::shared_ptr<RenderTexture> previous = std::move(camera->targetTexture);
    camera->targetTexture = target_;
    const bool drawn = r->RenderCamera(*camera);
    camera->targetTexture = std::move(previous);
    FrameRows rows;
    std::string why;
    if (!drawn) why = "the camera could not render";
    if (why.empty()) ReadFrameRows(r->device(), target_.get(), rows, &why);
    if (!why.empty()) {
        error_ = why;
        return;
    }
    lastSlot_ = slot;
    VideoStatus status = recorder_.PushFrame(rows.rgba.data(), now);
    if (!status)
        error_ = status.error;
    else
        ++captured_;
}
