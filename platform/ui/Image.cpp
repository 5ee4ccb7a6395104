/*
 * Picks the texture, texture area and screen area a sprite is drawn with, falling back to no
 * texture and the full 0 to 1 area when there is no sprite.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/gfx/Texture2D.h"
#include "platform/ui/RectTransform.h"

std::shared_ptr<Texture> Image::mainTexture() const {
    return sprite ? std::static_pointer_cast<Texture>(sprite->texture()) : nullptr;
}

Rect Image::textureUvRect() const {
    return sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
}

float Image::clampedFillAmount() const {
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

Rect Image::drawRect() const {
    Rect r = screenRect();
    if (!preserveAspect || !sprite || type == Type::Sliced) return r;
    const glm::vec2 s = sprite->size();
    // A sprite without height has no aspect to divide out, so the plain screen rect stands.
    if (s.y <= 0) return r;
    RectTransform* rt = rectTransform();
    return FitAspect(r, s.x / s.y, rt ? rt->pivot() : glm::vec2(0.5f));
}

Rect FitAspect(Rect r, float aspect, glm::vec2 pivot) {
    if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
    // Too wide for the aspect, so the width shrinks: 200 by 100 at aspect 1 with pivot.x 0.5
    // becomes 100 wide and moves right by 50.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite->size().x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite->size().y);
}
