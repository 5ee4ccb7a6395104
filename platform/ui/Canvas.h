#pragma once
// A screen-space overlay: the root of a UI tree drawn over the camera image. A root canvas
// drives its own rect transform so that world space under it is screen pixels (lower-left
// origin); its size in layout units is the screen size divided by the scale factor. With a
// reference resolution the scale factor follows the screen, blending the width and height
// ratios by matchWidthOrHeight (0: width, 1: height); otherwise `scaleFactor` applies as set.
// Canvases draw (and take pointers) in sortingOrder, higher on top; a nested canvas joins its
// parent's order unless it overrides sorting. Every render mode is drawn as an overlay.
#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Behaviour {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    glm::vec2 referenceResolution{0};  // zero: no scaling with the screen
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // used when there is no reference resolution

    // The scale in use: screen pixels per layout unit.
    float effectiveScaleFactor() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Root canvases: the screen in layout units.
    glm::vec2 canvasSize() const;
    // Position among all canvases in the last draw-order pass (0 at the bottom).
    int renderOrder() const { return renderOrder_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
        v("overrideSorting", overrideSorting);
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("scaleFactor", scaleFactor);
    }

    // Draw-order pass.
    void SetRenderOrder(int order) { renderOrder_ = order; }

private:
    int renderOrder_ = 0;
};
