#pragma once
// A development tool: a square PNG with transparency of what any camera sees, for artwork and
// store pictures. Not used by the running app.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/render/Camera.h"

namespace Vexo::Render::Capture {

enum class TextureResolutions { _512 = 512, _1024 = 1024, _2048 = 2048, _4096 = 4096 };

class CameraCapture : public Behaviour {
public:
    Ref<Camera> CameraObject;
    TextureResolutions ImageSize = TextureResolutions::_2048;
    std::string saveFolder;
    std::string currentName = "capture";

    void Start() override;
    // Writes saveFolder/currentName.png; false with a logged reason when it cannot.
    bool SaveTexture();

    template <class V>
    void Fields(V& v) {
        v("CameraObject", CameraObject);
        v("ImageSize", ImageSize);
        v("currentName", currentName);
    }
};

}  // namespace Vexo::Render::Capture
