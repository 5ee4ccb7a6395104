#pragma once
// A sprite (or plain colour) over its rect: stretched, nine-sliced by the sprite's borders, or
// filled part-way. fillOrigin counts per method: Horizontal 0 left, 1 right; Vertical
// 0 bottom, 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left.
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

// Shrinks `r` to `aspect` (width / height) around `pivot`, as a picture that keeps its shape.
Rect FitAspect(Rect r, float aspect, glm::vec2 pivot);

class Image final : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;  // 0..1, clamped when drawn
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    std::shared_ptr<Texture> mainTexture() const override;
    Rect textureUvRect() const override;
    glm::vec4 border() const { return sprite ? sprite->border() : glm::vec4(0); }
    float clampedFillAmount() const;
    // Where the picture goes: the screen rect, shrunk to the sprite's aspect around the
    // pivot when preserveAspect is set (simple and filled images only).
    Rect drawRect() const;
    // Sizes the rect to the sprite's pixels.
    void SetNativeSize();

    template <class V>
    void Fields(V& v) {
        GraphicFields(v);
        v("sprite", sprite);
        v("type", type);
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount);
        v("fillOrigin", fillOrigin);
        v("fillClockwise", fillClockwise);
        v("fillCenter", fillCenter);
        v("preserveAspect", preserveAspect);
    }
};
