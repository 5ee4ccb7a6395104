/*
 * Computes a canvas's scale and layout size from the screen and finds its root by walking up the
 * parents. Creation, destruction, enabling and disabling invalidate the layout, and enabled
 * canvases are registered with the UI world.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiWorld.h"

namespace {
glm::vec2 ScreenSize() {
    // Without a running engine the size is zero, which effectiveScaleFactor answers with 1 when a
    // reference resolution is set.
    Engine* e = Engine::CurrentOrNull();
    if (!e) return glm::vec2(0);
    return {static_cast<float>(e->screen().width), static_cast<float>(e->screen().height)};
}
}  // namespace

float Canvas::effectiveScaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    const glm::vec2 screen = ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blend in log space so that halving one ratio and doubling the other cancel out.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Twice the reference width and half its height give w = 1 and h = -1; at match 0.5 the scale
    // is 2^0 = 1.
    return std::exp2(w + (h - w) * m);
}

bool Canvas::isRootCanvas() const {
    // Disabled canvases above do not count, nor does this canvas's own enabled state.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        bool found = false;
        t->gameObject()->ForEachComponent<Canvas>(
            [&](Canvas* c) { found = found || c->enabled(); });
        if (found) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        t->gameObject()->ForEachComponent<Canvas>([&](Canvas* c) {
            // Overwritten on the way up, so the topmost enabled canvas wins.
            if (c->enabled()) root = c;
        });
    return root;
}

glm::vec2 Canvas::canvasSize() const {
    return ScreenSize() / effectiveScaleFactor();
}

Canvas::Canvas() {
    RectTransform::InvalidateLayout();
}
Canvas::~Canvas() {
    RectTransform::InvalidateLayout();
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    RectTransform::InvalidateLayout();
    detail::World().AddCanvas(this);
}

void Canvas::OnDisable() {
    RectTransform::InvalidateLayout();
    detail::World().RemoveCanvas(this);
}
