#pragma once
// The rectangle of a UI element, kept beside its Transform. The anchors pick a region of the
// parent's rect (0..1 on each axis); the element's size is that region plus sizeDelta, and its
// pivot sits at anchoredPosition from the anchors' reference point. The Transform's local
// position stays the one truth for where the element is: moving the Transform (a tween, a
// SetParent) is read back as a new anchored position, and a parent that changes size moves
// its children as their anchors ask. In scene data the anchored position decides where a rect
// sits; the object's position only gives its depth.
//
// Computed rects are cached against a layout generation that moves whenever any rect's own
// values change, a rect or canvas is added, removed, enabled or reparented, or a root canvas's
// size changes (seen when the root is next asked, which every layout pass does first).
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/gfx/Rect.h"

class Canvas;

class RectTransform final : public Component {
public:
    RectTransform();
    ~RectTransform() override;

    // Drawing (and pointer) order among its siblings: higher on top; equal keys keep the
    // sibling order. Set by code that lays siblings out in one order and stacks them in another.
    int siblingDrawOrder = 0;

    enum class Axis { Horizontal = 0, Vertical = 1 };

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);

    // Edges relative to the anchors: lower-left and upper-right corner offsets.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    // The rect in local space, the pivot at the origin.
    Rect rect() const;
    glm::vec2 size() const;
    // Resizes along one axis keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // World corners: bottom-left, top-left, top-right, bottom-right. Under a screen-space
    // canvas world space is screen pixels (lower-left origin).
    std::array<glm::vec3, 4> GetWorldCorners() const;
    void GetWorldCorners(glm::vec3 (&corners)[4]) const;
    // Axis-aligned screen bounds of the world corners.
    Rect ScreenRect() const;
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // A screen point on the rect's plane in local coordinates; none when the rect is seen
    // edge-on.
    std::optional<glm::vec2> ScreenToLocal(glm::vec2 screenPoint) const;

    // The parent's rect transform, or none for a top-level element.
    RectTransform* parentRect() const;

    // Brings the Transform and the stored rect in line (see the top of this file). Readers
    // call it; the frame loop calls it for every element before pointer events and drawing.
    // Nothing to do (and cheap) when neither the layout nor the Transform changed since.
    void Sync() const;

    // Moves the layout generation: every cached rect is worked out again when next asked.
    static void InvalidateLayout();
    static unsigned layoutGeneration();

    template <class V>
    void Fields(V& v) {
        Sync();
        v("anchorMin", anchorMin_);
        v("anchorMax", anchorMax_);
        v("pivot", pivot_);
        v("sizeDelta", sizeDelta_);
        v("anchoredPosition", anchoredPosition_);
        Changed();
        Apply();
    }

private:
    struct Cache {
        unsigned generation = ~0u;
        const Transform* parent = nullptr;
        Canvas* driving = nullptr;
        Rect rect;
        glm::vec2 canvasSize{0};
        float canvasScale = 0;
    };
    const Cache& cache() const;
    void Changed() const;
    Canvas* drivingCanvas() const;
    Rect parentLocalRect() const;
    glm::vec2 anchorReference() const;
    void SyncAncestors() const;
    void Apply() const;
    void SyncNow(Canvas* driving) const;

    mutable glm::vec2 anchorMin_{0.5f};
    mutable glm::vec2 anchorMax_{0.5f};
    mutable glm::vec2 pivot_{0.5f};
    mutable glm::vec2 sizeDelta_{100.0f};
    mutable glm::vec2 anchoredPosition_{0};
    // The local x, y this rect last wrote into its Transform; none until the first sync.
    mutable std::optional<glm::vec2> written_;
    mutable Cache cache_;
    // The generation and Transform version of the last Sync that found nothing to do.
    mutable unsigned syncedGeneration_ = ~0u;
    mutable unsigned syncedVersion_ = 0;
};

// A new active object with a rect transform, under `parent` (keeping the parent's layout).
RectTransform* CreateUiObject(std::string name, RectTransform* parent = nullptr);
