#pragma once
// Pictures of what the app shows, for screenshots and the capture feature. Each call renders
// the frame (or the camera) as it stands now, so it works at any point of a frame, and needs
// a graphics device: without one it fails with a reason. Main thread only.
#include <memory>
#include <string>

#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Texture2D.h"

class Camera;

class ScreenCapture {
public:
    // The whole screen, opaque (RGB24), rows top-down.
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture(std::string* error = nullptr);
    // ... written as a PNG file (replacing one of that name).
    static bool CaptureScreenshot(const std::string& path, std::string* error = nullptr);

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
