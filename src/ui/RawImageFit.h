#pragma once
// Fits a texture into a raw image's area. Fill covers the area and crops the overflow evenly
// on both sides.
#include <glm/glm.hpp>
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/Rect.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/RawImage.h"

namespace Vexo::UI {

class RawImageAspect : public Behaviour {
public:
    enum class Type { Fill = 0 };

    Type type = Type::Fill;
    // The raw image on this object, taken when enabled.
    Ref<RawImage> image;

    void OnEnable() override;
    void SetTexture(std::shared_ptr<Texture> texture);
    void UpdateAspectRatio();

    // The texture rectangle that covers an area of `areaSize` with a texture of aspect
    // `textureAspect` (width over height), centred.
    static Rect FillUvRect(glm::vec2 areaSize, float textureAspect);

    template <class V>
    void Fields(V& v) {
        v("type", type);
    }
};

}  // namespace Vexo::UI
