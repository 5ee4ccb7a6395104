#include "platform/render/ScreenCapture.h"

#include <filesystem>
#include <fstream>

#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"

namespace {
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture(std::string* error) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r) {
        Fail(error, "nothing renders in this run (no graphics device)");
        return nullptr;
    }
    auto picture = std::make_shared<Texture2D>(1, 1, TextureFormat::RGB24);
    if (!r->ReadScreen(*picture, error)) return nullptr;
    return picture;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path, std::string* error) {
    auto picture = CaptureScreenshotAsTexture(error);
    return picture && WritePng(*picture, path, error);
}

bool ScreenCapture::CaptureCamera(Camera& camera, int width, int height, Texture2D& into,
                                  std::string* error, RenderTextureFormat format,
                                  int antiAliasing) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r) return Fail(error, "nothing renders in this run (no graphics device)");
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        return Fail(error, "a capture must be 1 to 8192 pixels on each side");
    auto target = std::make_shared<RenderTexture>(width, height, 24, format);
    target->antiAliasing = std::max(1, antiAliasing);
    target->name = "camera capture";
    std::shared_ptr<RenderTexture> previous = std::move(camera.targetTexture);
    camera.targetTexture = target;
    const bool rendered = r->RenderCamera(camera);
    camera.targetTexture = std::move(previous);
    if (!rendered) return Fail(error, "the camera could not render");
    return r->renderer().ReadPixels(target.get(), into, error);
}

bool ScreenCapture::WritePng(const Texture2D& picture, const std::string& path,
                             std::string* error) {
    namespace fs = std::filesystem;
    std::string why;
    std::vector<uint8_t> png = picture.EncodeToPNG(&why);
    if (png.empty()) return Fail(error, "cannot encode " + path + ": " + why);
    const fs::path target(path);
    fs::path temp = target;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(error, "cannot write " + path);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return Fail(error, "cannot write " + path);
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return Fail(error, "cannot write " + path + ": " + ec.message());
    }
    return true;
}
