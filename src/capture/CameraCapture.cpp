/*
 * Renders one camera twice at the same square size and joins the two pictures into a single PNG:
 * the first pass supplies alpha, the second colour. Start fills in the folder that SaveTexture
 * builds its path from, so it comes first.
 */
#include "src/capture/CameraCapture.h"

#include <filesystem>

#include "platform/engine/Debug.h"
#include "platform/engine/InstallPaths.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/ScreenCapture.h"

namespace Vexo::Render::Capture {

void CameraCapture::Start() {
    saveFolder = (InstallPaths::DataDir() / ".." / "Captures").lexically_normal().string();
    std::error_code ec;
    std::filesystem::create_directories(saveFolder, ec);
    // A folder that cannot be made is only logged here; one that already exists is no error.
    if (ec) Debug::LogWarning("Cannot make " + saveFolder + ": " + ec.message());
}

bool CameraCapture::SaveTexture() {
    const int size = static_cast<int>(ImageSize);
    Texture2D alpha(size, size), colour(size, size), result(size, size);
    result.Fill({0, 0, 0, 0});
    // With no camera set, the picture keeps its transparent fill and is still written.
    if (Camera* camera = CameraObject.get()) {
        // A float target keeps the alpha the scene writes; the default one its colours.
        std::string error;
        if (!ScreenCapture::CaptureCamera(*camera, size, size, alpha, &error,
                                          RenderTextureFormat::ARGBFloat, 8) ||
            !ScreenCapture::CaptureCamera(*camera, size, size, colour, &error,
                                          RenderTextureFormat::Default, 8)) {
            Debug::LogError("CameraCapture: " + error);
            return false;
        }
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const glm::vec4 a = alpha.GetPixel(x, y);
                // Colour is scaled by alpha: red 0.8 at alpha 0.5 is stored as 0.4 with alpha 0.5.
                // Pixels of zero alpha keep the fill.
                if (a.w != 0)
                    result.SetPixel(x, y, glm::vec4(glm::vec3(colour.GetPixel(x, y)) * a.w, a.w));
            }
    }
    const std::string path = saveFolder + "/" + currentName + ".png";
    std::string error;
    if (!ScreenCapture::WritePng(result, path, &error)) {
        Debug::LogError("CameraCapture: " + error);
        return false;
    }
    return true;
}

}  // namespace Vexo::Render::Capture
