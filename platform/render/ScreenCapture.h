#pragma once
// Pictures of what the app shows, for screenshots and the capture feature. They need a
// graphics device: without one they fail with a reason. Called on the main thread.
//
// Photos read the frame already drawn (once; drawing again only when there is no such frame
// at the screen's size, or when it went to a window, whose buffer cannot be read once shown)
// and write it as a PNG with one fast compression pass. CapturePhoto does the encoding and
// writing on a worker thread and reports on the main thread, in a later frame.
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Texture2D.h"

class Camera;

class ScreenCapture {
public:
    // The whole screen, opaque (RGB24), rows top-down.
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture(std::string* error = nullptr);
    // ... written as a PNG file (replacing one of that name), before returning.
    static bool CaptureScreenshot(const std::string& path, std::string* error = nullptr);

    // The screen as a PNG file at `path`, encoded and written on a worker. `done` runs once on
    // the main thread in a later frame, with an empty error on success. False (and `done` is
    // never called) when the frame cannot be read at all.
    using PhotoDone = std::function<void(const std::string& error)>;
    static bool CapturePhoto(const std::string& path, PhotoDone done, std::string* error = nullptr);
    // The same for what a camera sees: rendered once into an off-screen target of the given
    // size (24-bit depth), read once, written opaque. The camera's own target is restored.
    static bool CaptureCameraPhoto(Camera& camera, int width, int height, const std::string& path,
                                   PhotoDone done, std::string* error = nullptr);
    // Photos still being written.
    static int photosInProgress();
    // Waits for every photo in progress and delivers its result now (at shutdown).
    static void FinishPhotos();

    // Renders the camera once into an off-screen target of the given size (24-bit depth) and
    // reads it into `into` (its format decides whether alpha is kept). The camera's own target
    // is restored afterwards.
    static bool CaptureCamera(Camera& camera, int width, int height, Texture2D& into,
                              std::string* error = nullptr,
                              RenderTextureFormat format = RenderTextureFormat::ARGB32,
                              int antiAliasing = 1);

    // Encodes and writes through a temporary file, so a failed write leaves no half picture.
    static bool WritePng(const Texture2D& picture, const std::string& path,
                         std::string* error = nullptr);
};
