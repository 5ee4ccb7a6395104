/*
 * Drives the simulated phone behind the app's AR platform. Start sets up the device from the
 * options and attaches it as the XR provider only once everything has succeeded. After each frame
 * AfterFrame feeds it keyboard and mouse motion, records its pose, advances the drags that Command
 * has queued and prints changes in tracking. Command maps script words to device calls; motions
 * and drags take several frames, and busy() tells whether some are still under way. Camera images
 * are rendered only if the options allow it and the frame is drawn, with CatchUpImage filling in
 * afterwards.
 */
#include "host/HostXR.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InstallPaths.h"
#include "platform/engine/Time.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Input.h"
#include "platform/xr/ARSession.h"
#include "platform/xr/XRRuntime.h"
#include "platform/xr/sim/SimDevice.h"
#include "src/ar/ARSessionToggle.h"
#include "src/ar/TrackingManager.h"

namespace {
// The whole word must be a finite number: "1.5m" fails because characters are left over, and "inf"
// or "nan" fails the last test.
bool Num(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
bool Nums(const std::vector<std::string>& words, size_t first, size_t count, double* out) {
    // The count must match exactly, so a missing or an extra word is refused alike. `out` needs
    // room for `count` values and may be partly filled when this fails.
    if (words.size() != first + count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!Num(words[first + i], out[i])) return false;
    return true;
}
}  // namespace

HostXR::HostXR() = default;
HostXR::~HostXR() {
    // The provider is shared state outside this object, so it is cleared rather than left pointing
    // at a device whose host has gone.
    XRRuntime::SetProvider(nullptr);
}

std::string HostXR::Start(const HostOptions& o) {
    device_ = std::make_shared<SimDevice>();
    std::string error;
    if (!device_->LoadRoom((InstallPaths::ContentDir() / "rooms").string(), o.room, error))
        return "--room: " + error;
    // Without --seed the seed is a fixed 1, so such runs start from the same seed each time.
    device_->Seed(o.seed ? *o.seed : 1);
    device_->SetDepthSupported(SimDevice::ModelMeasuresDepth(o.deviceModel));
    // Headless runs without rendering have no camera image; everything else still runs.
    imagesWanted_ = o.render || !o.headless;
    device_->SetRenderImages(imagesWanted_);
    if (!o.replayPose.empty()) {
        std::vector<SimPoseSample> path;
        if (!SimMotion::ReadPath(o.replayPose, path, error)) return "--replay-pose: " + error;
        device_->motion().Replay(std::move(path));
    }
    if (!o.recordPose.empty()) {
        record_.open(o.recordPose, std::ios::trunc);
        if (!record_) return "--record-pose: cannot write " + o.recordPose;
        record_ << "# time x y z yaw pitch\n";
    }
    trace_ = o.trace;
    // Attached last, so a failed room, replay or record option returns its error with no
    // half-prepared device in use.
    XRRuntime::SetProvider(device_);
    return {};
}

void HostXR::AfterFrame(double time, double deltaTime, bool windowed, glm::vec2 turnPixels) {
    time_ = time;
    // A replayed path owns the phone's motion, so the keys and the mouse are left out while it
    // runs.
    if (windowed && !device_->motion().replaying()) {
        // Walking speed, a brisk walk with Shift; Q/E crouch and rise.
        const bool fast = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
        const float speed = fast ? 2.0f : 0.8f;
        glm::vec3 v(0);
        if (Input::GetKey(KeyCode::W)) v.z += 1;
        if (Input::GetKey(KeyCode::S)) v.z -= 1;
        if (Input::GetKey(KeyCode::D)) v.x += 1;
        if (Input::GetKey(KeyCode::A)) v.x -= 1;
        if (Input::GetKey(KeyCode::E)) v.y += 1;
        if (Input::GetKey(KeyCode::Q)) v.y -= 1;
        // Keeps diagonals from being faster: W and D together have length 1.41 and are scaled to
        // 0.71 each. The test also keeps a zero vector, from no keys or opposite ones, away from
        // normalize. Height is left out, so crouching does not slow the walk.
        if (glm::length(glm::vec2(v.x, v.z)) > 1) {
            const glm::vec2 flat = glm::normalize(glm::vec2(v.x, v.z));
            v.x = flat.x, v.z = flat.y;
        }
        const float degreesPerPixel = fast ? 0.4f : 0.2f;
        // The arrow keys turn too, for a touchpad without a right button.
        const float degreesPerSecond = fast ? 120.0f : 60.0f;
        // Keys are a rate and need the frame's duration: 60 degrees a second over a frame of 0.05
        // s gives 3 degrees. Mouse pixels are already an amount and are not multiplied by time, so
        // 50 pixels turn the phone by 10 degrees at 0.2 each.
        const float keyTurn = static_cast<float>(deltaTime) * degreesPerSecond;
        const float keyYaw = (Input::GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f) -
                             (Input::GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f);
        const float keyPitch = (Input::GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f) -
                               (Input::GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f);
        device_->motion().Drive(v * speed, turnPixels.x * degreesPerPixel + keyYaw * keyTurn,
                                -turnPixels.y * degreesPerPixel + keyPitch * keyTurn, deltaTime);
    }
    if (record_)
        record_ << SimMotion::FormatSample({time, device_->motion().pose().position,
                                            device_->motion().sample().yaw,
                                            device_->motion().sample().pitch})
                << "\n";
    for (Drag& d : drags_) {
        // A negative start marks a drag that has not been seen yet; its clock begins with the
        // first frame that handles it, not when the command was read.
        if (d.start < 0) d.start = time;
        // Zero seconds would divide by zero and counts as finished at once. For a 2 s drag from x
        // 100 to 300, t is 0.25 after half a second and the finger is at x 150.
        const double t = d.seconds > 0 ? std::min((time - d.start) / d.seconds, 1.0) : 1.0;
        const glm::vec2 at = glm::mix(d.from, d.to, static_cast<float>(t));
        if (!d.began) {
            // The first frame only puts the finger down, so even a drag of zero seconds needs a
            // second frame to move and lift. Finger 7 keeps it apart from the mouse, which is
            // finger 0.
            InputSystem::InjectTouch(7, TouchPhase::Began, d.from);
            d.began = true;
        } else if (t < 1) {
            InputSystem::InjectTouch(7, TouchPhase::Moved, at);
        } else {
            // The last move lands exactly on the target before the release, whatever the frame
            // timing was.
            InputSystem::InjectTouch(7, TouchPhase::Moved, d.to);
            InputSystem::InjectTouch(7, TouchPhase::Ended, d.to);
            // Marks the drag as done; it is erased after the loop so that the vector does not
            // change while it is being walked.
            d.seconds = -1;
        }
    }
    std::erase_if(drags_, [](const Drag& d) { return d.seconds < 0; });
    if (trace_ && Vexo::AR::TrackingManager::IsInstantiated()) {
        const auto* tracking = Vexo::AR::TrackingManager::Instance();
        std::string line = "tracking=" + Vexo::AR::ToString(tracking->GetTrackingState()) +
                           " reason=" + ToString(ARSession::notTrackingReason());
        // The time is not part of the comparison, otherwise every frame would count as a change
        // and print a line.
        if (line != lastTrace_) {
            lastTrace_ = line;
            std::printf("[trace] t=%.3f %s\n", Time::timeAsDouble(), line.c_str());
            std::fflush(stdout);
        }
    }
}

void HostXR::SetDrawing(bool drawing) {
    device_->SetRenderImages(imagesWanted_ && drawing);
}

void HostXR::CatchUpImage() {
    // Images may be switched off for a skipped frame, so they are switched on first. They stay on
    // until the next SetDrawing.
    device_->SetRenderImages(imagesWanted_);
    device_->CatchUpImage();
}

bool HostXR::busy() const {
    return device_->motion().busy() || !drags_.empty();
}

std::string HostXR::trackingState() const {
    // Asks before calling Instance, as the app may not have created its manager yet.
    if (!Vexo::AR::TrackingManager::IsInstantiated()) return "NotTracking";
    return Vexo::AR::ToString(Vexo::AR::TrackingManager::Instance()->GetTrackingState());
}

Result<void> HostXR::Command(const std::vector<std::string>& w) {
    // The caller must pass at least the command word; an empty list is not checked for.
    const std::string& c = w[0];
    // Five is the longest argument list, that of drag; a command with more numbers needs a larger
    // array. Wrong arguments make a branch's condition false, so they end at "bad arguments" like
    // an unknown command.
    double n[5];
    SimMotion& m = device_->motion();
    if ((c == "move" || c == "walk") && Nums(w, 1, 4, n)) {
        const glm::vec3 to(static_cast<float>(n[0]), static_cast<float>(n[1]),
                           static_cast<float>(n[2]));
        c == "move" ? m.MoveTo(to, n[3]) : m.WalkTo(to, n[3]);
    } else if (c == "turn" && Nums(w, 1, 3, n)) {
        m.TurnTo(static_cast<float>(n[0]), static_cast<float>(n[1]), n[2]);
    } else if (c == "look" && Nums(w, 1, 4, n)) {
        m.LookAt({static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])},
                 n[3]);
    } else if (c == "shake" && Nums(w, 1, 1, n)) {
        m.Shake(n[0]);
    } else if (c == "light" && Nums(w, 1, 1, n)) {
        device_->SetLightLevel(static_cast<float>(n[0]));
    } else if (c == "lamp" && w.size() == 3) {
        if (!device_->SetLampOn(w[1], w[2] == "on"))
            return Error{"the room has no light named '" + w[1] + "'"};
    } else if (c == "force" && w.size() == 2) {
        for (size_t i = 0; i < kNotTrackingReasonNames.size(); ++i)
            if (w[1] == kNotTrackingReasonNames[i]) {
                // The index becomes the enum value, so the name table must stay in the order of
                // NotTrackingReason.
                device_->ForceNotTrackingReason(static_cast<NotTrackingReason>(i));
                return {};
            }
        return Error{"unknown not-tracking reason '" + w[1] + "'"};
    } else if (c == "clear" && w.size() == 1) {
        device_->ClearForcedReason();
    } else if (c == "drag" && Nums(w, 1, 5, n)) {
        // Only queued here; the touches are injected by AfterFrame, and busy() stays true until
        // the finger is lifted.
        drags_.push_back({{static_cast<float>(n[0]), static_cast<float>(n[1])},
                          {static_cast<float>(n[2]), static_cast<float>(n[3])},
                          n[4]});
    } else if (c == "arview" && w.size() == 2) {
        // The AR camera's picture alone (camera image, planes, scene), without the UI on top.
        Camera* camera = Camera::main();
        if (!camera) return Error{"there is no AR camera"};
        // The latest frame may have been skipped and have no camera image, so that is made up for
        // before the capture.
        CatchUpImage();
        Texture2D picture(Screen::width(), Screen::height(), TextureFormat::RGB24);
        std::string error;
        if (!ScreenCapture::CaptureCamera(*camera, Screen::width(), Screen::height(), picture,
                                          &error) ||
            !ScreenCapture::WritePng(picture, w[1], &error))
            return Error{error};
    } else if (c == "session" && w.size() == 2 &&
               (w[1] == "on" || w[1] == "off" || w[1] == "reset")) {
        auto* toggle = Vexo::AR::ARSessionToggle::Instance();
        if (w[1] == "reset")
            toggle->Reset();
        else
            toggle->Toggle(w[1] == "on");
    } else {
        return Error{"bad arguments"};
    }
    return {};
}
