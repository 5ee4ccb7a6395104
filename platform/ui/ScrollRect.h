#pragma once
// A scroll view: dragging moves `content` inside `viewport` (this object's rect when none),
// along the enabled axes. Elastic content springs back inside the view after a drag and
// stretches with resistance past its edges; clamped content stops at them; unrestricted
// content goes anywhere. With inertia the content glides on after release, slowing by
// decelerationRate per second. Subclasses may change the event data before handing it on.
#include <glm/glm.hpp>

#include "platform/ui/EventInterfaces.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    using ScrollRectEvent = UiEvent<glm::vec2>;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;
    ScrollRectEvent onValueChanged;  // with normalizedPosition

    glm::vec2 velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0); }
    bool isDragging() const { return dragging_; }
    // 0..1 per axis: how far the content is scrolled (0 left / bottom).
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);
    RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("movementType", movementType);
        v("elasticity", elasticity);
        v("inertia", inertia);
        v("decelerationRate", decelerationRate);
        v("onValueChanged", onValueChanged);
    }

private:
    struct Bounds {
        glm::vec2 min{0}, max{0};
        glm::vec2 size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;  // in the view's local space, at least the view's size
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 p);

    glm::vec2 pointerStartLocal_{0};
    glm::vec2 contentStartPosition_{0};
    glm::vec2 prevPosition_{0};
    glm::vec2 velocity_{0};
    bool dragging_ = false;
};
