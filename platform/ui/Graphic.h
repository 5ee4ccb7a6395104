#pragma once
// Base of everything the UI draws. Per graphic, in the order UiSystem::CollectGraphics gives,
// the renderer reads screenRect() (or localToWorldMatrix × rectTransform()->rect() for a rotated
// element), effectiveColor(), mainTexture(), textureUvRect(), clipRect(), material, and the
// subclass's own values (image type and fill, text and style).
#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/Rect.h"

class Canvas;
class Material;
class RectTransform;
class Texture;

class Graphic : public Behaviour {
public:
    glm::vec4 color{1};
    bool raycastTarget = true;
    std::shared_ptr<Material> material;  // none: the default UI shader
    // Set by controls rather than designers: a selectable's colour transition and a
    // toggle's on/off mark. Both multiply `color`.
    glm::vec4 crossFadeColor{1};
    float crossFadeAlpha = 1;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas on this object or above it.
    Canvas* canvas() const;
    Rect screenRect() const;
    // `color` with the cross-fades and every canvas group's alpha above it multiplied in.
    glm::vec4 effectiveColor() const;
    // Intersection of the enabled RectMask2D rects above it (screen pixels); none: unclipped.
    std::optional<Rect> clipRect() const;
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    // The part of mainTexture() drawn over the rect.
    virtual Rect textureUvRect() const { return {0, 0, 1, 1}; }

    // Inside the rect and its clip.
    virtual bool Raycast(glm::vec2 screenPoint) const;
    // Takes pointers at all: raycastTarget, active and enabled, and no canvas group above
    // lets pointers through.
    bool IsRaycastTarget() const;

    // From the last draw-order pass: position among all drawn graphics (-1: not drawn) and
    // the sorting order of the canvas it was drawn with.
    int drawOrder() const { return drawOrder_; }
    int sortingOrder() const { return sortingOrder_; }
    void SetDrawOrder(int order, int sorting) {
        drawOrder_ = order;
        sortingOrder_ = sorting;
    }

protected:
    template <class V>
    void GraphicFields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

private:
    int drawOrder_ = -1;
    int sortingOrder_ = 0;
};

// Clips the graphics below it to its rect (for drawing and for pointers).
class RectMask2D final : public Behaviour {};
