#pragma once
// Feeds a recorder with what a camera sees: once the frame's cameras are drawn, the camera
// renders once more, from the scene as the frame gathered it, into an off-screen target of the
// recording's size (its own vertical field of view, the recording's aspect) and the picture goes
// to the recorder with the time of a clock. The picture is not waited for: the driver's threads
// draw it while the next frame runs, and it is read and reaches the recorder a frame or two later
// with its own time (the last ones when the input ends). With a real-time clock a slow frame rate
// gives a video of the right length whose slots repeat the picture before them; frames landing
// on a slot already filled are not drawn at all.
//
// Main thread only; the recorder's worker does the encoding. The camera is followed by
// reference: a destroyed camera stops the pictures, not the recording.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/gfx/FrameReadback.h"

class Camera;
struct CameraView;
class RenderTexture;
class VideoRecorder;

class CameraInput {
public:
    // `clock` is seconds on any origin; none reads the engine's clock (real time in the host,
    // the manual clock in tests). No camera follows whichever camera is the main one.
    CameraInput(VideoRecorder& recorder, Camera* camera, std::function<double()> clock = {});
    ~CameraInput();
    CameraInput(const CameraInput&) = delete;
    CameraInput& operator=(const CameraInput&) = delete;

    // One picture now, if its slot is new (the renderer calls this after the frame's cameras);
    // hands the pictures whose reads are done to the recorder.
    void Capture();

    int64_t framesCaptured() const { return captured_; }
    // The last failure to draw or hand over a picture, empty when there was none.
    const std::string& error() const { return error_; }

private:
    // Hands finished reads to the recorder, waiting until at most `keep` are in flight.
    void Collect(size_t keep);
    void Deliver(double time, const FrameReadbackQueue::Reader& read);

    VideoRecorder& recorder_;
    Ref<Camera> camera_;
    bool followMain_ = false;
    std::function<double()> clock_;
    FrameReadbackQueue reads_{2};
    FrameReadbackQueue::Take take_;
    // The view Capture draws now: the camera's, at the recording's size.
    CameraView RecordingView(Camera& camera, std::shared_ptr<RenderTexture> target);

    Connection view_, sight_;
    std::shared_ptr<RenderTexture> size_;  // never drawn: gives the recording's aspect
    bool started_ = false;
    double firstTime_ = 0;
    int64_t lastSlot_ = -1;
    int64_t captured_ = 0;
    std::string error_;
};
