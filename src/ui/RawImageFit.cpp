/*
 * Crops a raw image by narrowing its uvRect so the texture keeps its proportions; the crop is
 * computed from the area's size at the moment of the call, so a later resize needs
 * UpdateAspectRatio again.
 */
#include "src/ui/RawImageFit.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Vexo::UI {

void RawImageAspect::OnEnable() {
    image = GetComponent<RawImage>();
}

void RawImageAspect::SetTexture(std::shared_ptr<Texture> texture) {
    if (!image) image = GetComponent<RawImage>();
    if (!image) return;
    image->texture = std::move(texture);
    UpdateAspectRatio();
}

Rect RawImageAspect::FillUvRect(glm::vec2 areaSize, float textureAspect) {
    const float w = areaSize.x, h = areaSize.y, a = textureAspect;
    if (!(w > 0 && h > 0 && a > 0)) return {0, 0, 1, 1};
    // The texture's size once scaled to cover the area. A 200 by 100 area and a square texture
    // give 200 by 200, so u is 1, v is 0.5 and the rect starts at (0, 0.25).
    const glm::vec2 cover = w / h > a ? glm::vec2(w, w / a) : glm::vec2(a * h, h);
    const float u = w / cover.x, v = h / cover.y;
    return {(1 - u) / 2, (1 - v) / 2, u, v};
}

void RawImageAspect::UpdateAspectRatio() {
    if (!image) return;
    if (type != Type::Fill || !image->texture || image->texture->height() <= 0) {
        image->uvRect = {0, 0, 1, 1};
        return;
    }
    const auto& tex = *image->texture;
    const float aspect = static_cast<float>(tex.width()) / static_cast<float>(tex.height());
    RectTransform* area = image->rectTransform();
    image->uvRect = area ? FillUvRect(area->size(), aspect) : Rect{0, 0, 1, 1};
}

}  // namespace Vexo::UI
