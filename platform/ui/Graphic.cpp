/*
 * Works out a graphic's canvas, colour, clip and hit area on request, walking up its parents
 * instead of caching, so changes above it show at the next call. Raycast covers geometry only and
 * IsRaycastTarget the switches; a hit needs both.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

Rect Graphic::screenRect() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->ScreenRect() : Rect{};
}

glm::vec4 Graphic::effectiveColor() const {
    glm::vec4 c = color * crossFadeColor;
    // Only alpha takes these factors: 0.8 with a cross-fade of 0.5 and group alpha of 0.5 gives
    // 0.2.
    c.w *= crossFadeAlpha * CanvasGroup::EffectiveAlpha(transform());
    return c;
}

std::optional<Rect> Graphic::clipRect() const {
    std::optional<Rect> clip;
    // Starts at the graphic's own object, so a mask there clips it too.
    for (Transform* t = transform(); t; t = t->parent()) {
        auto* mask = t->gameObject()->GetComponent<RectMask2D>();
        auto* rt = t->gameObject()->GetComponent<RectTransform>();
        if (!mask || !mask->enabled() || !rt) continue;
        const Rect r = rt->ScreenRect();
        if (!clip) {
            clip = r;
            continue;
        }
        const float x0 = std::max(clip->xMin(), r.xMin()), y0 = std::max(clip->yMin(), r.yMin());
        const float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
        // Masks that do not overlap, say x 0 to 100 and 150 to 200, give an empty rect at 150
        // instead of a negative width.
        clip = Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    return clip;
}

bool Graphic::Raycast(glm::vec2 screenPoint) const {
    RectTransform* rt = rectTransform();
    if (!rt || !rt->ContainsScreenPoint(screenPoint)) return false;
    auto clip = clipRect();
    return !clip || clip->Contains(screenPoint);
}

bool Graphic::IsRaycastTarget() const {
    return raycastTarget && isActiveAndEnabled() &&
           CanvasGroup::EffectiveBlocksRaycasts(transform());
}
