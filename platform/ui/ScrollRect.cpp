/*
 * Turns drags into content movement, then lets the content spring back or glide once released. The
 * drag handlers place the content straight from the pointer; LateUpdate moves it while no drag is
 * on, estimates its speed during one and reports changed positions. Both paths ask CalculateOffset
 * how far a move would leave the content out of bounds, measured in the view's local space. They
 * share dragging_, which decides who moves the content, and velocity_, which carries the drag's
 * speed into the glide.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace {
// Resistance past an edge: the further out, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result keeps the sign of overStretching and approaches viewSize without reaching it.
    // With a view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring toward target (the usual game-programming form).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step reached or passed the target from either side. Landing exactly on it and
    // dropping the velocity keeps the spring from swinging past.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = viewRect();
    if (!v) return {};
    const Rect r = v->rect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* v = viewRect();
    if (!content || !v) return {};
    const glm::mat4 toView = v->transform()->worldToLocalMatrix();
    // Starts inside out, so the first corner sets both min and max.
    Bounds b{glm::vec2(std::numeric_limits<float>::max()),
             glm::vec2(std::numeric_limits<float>::lowest())};
    for (const glm::vec3& c : content->GetWorldCorners()) {
        const glm::vec2 p(toView * glm::vec4(c, 1));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    // Content smaller than the view is treated as filling it, placed by its pivot.
    const Bounds view = ViewBounds();
    const glm::vec2 pivot = content->pivot();
    for (int a = 0; a < 2; ++a) {
        // Padding gives small content the view's size, so it cannot have a gap on both sides. With
        // a view 100 wide and content 40 wide, the excess is 60: pivot 0 puts it all on the right,
        // pivot 0.5 puts 30 on each side.
        const float excess = view.size()[a] - b.size()[a];
        if (excess <= 0) continue;
        b.min[a] -= excess * pivot[a];
        b.max[a] += excess * (1 - pivot[a]);
    }
    return b;
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0);
    if (movementType == MovementType::Unrestricted || !content) return offset;
    const Bounds view = ViewBounds();
    Bounds c = ContentBounds();
    if (horizontal) {
        c.min.x += delta.x;
        c.max.x += delta.x;
        if (c.min.x > view.min.x + 0.001f)
            offset.x = view.min.x - c.min.x;
        else if (c.max.x < view.max.x - 0.001f)
            offset.x = view.max.x - c.max.x;
    }
    if (vertical) {
        c.min.y += delta.y;
        c.max.y += delta.y;
        if (c.max.y < view.max.y - 0.001f)
            offset.y = view.max.y - c.max.y;
        else if (c.min.y > view.min.y + 0.001f)
            offset.y = view.min.y - c.min.y;
    }
    return offset;
}

// Needs a non-null content. A disabled axis keeps its present coordinate, and an unchanged
// position is not written, which spares a layout update.
void ScrollRect::SetContentAnchoredPosition(glm::vec2 p) {
    const glm::vec2 now = content->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) content->SetAnchoredPosition(p);
}

glm::vec2 ScrollRect::normalizedPosition() const {
    glm::vec2 n(0);
    if (!content) return n;
    const Bounds view = ViewBounds(), c = ContentBounds();
    for (int a = 0; a < 2; ++a) {
        const float range = c.size()[a] - view.size()[a];
        // With a view of 0..100 and content of -50..250 the range is 200, giving 50 / 200 = 0.25.
        // Content that fits has no range to divide by, so it reports 1 or 0 by which side its
        // lower edge lies on.
        n[a] =
            range > 0 ? (view.min[a] - c.min[a]) / range : (view.min[a] > c.min[a] ? 1.0f : 0.0f);
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    if (!content) return;
    const Bounds view = ViewBounds(), c = ContentBounds();
    glm::vec2 pos = content->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        const float range = c.size()[a] - view.size()[a];
        // The inverse of normalizedPosition: in the same example p = 0.25 asks for a lower edge at
        // 0 - 0.25 * 200 = -50. p is not clamped, so values outside 0..1 place the content past
        // its edges.
        const float wantMin = view.min[a] - p[a] * range;
        pos[a] += wantMin - c.min[a];
    }
    content->SetAnchoredPosition(pos);
    // A leftover glide would carry the content away from the position just set.
    velocity_ = glm::vec2(0);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) velocity_ = glm::vec2(0);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
    RectTransform* v = viewRect();
    auto local = v ? v->ScreenToLocal(eventData.position) : std::nullopt;
    if (!local) return;
    // OnDrag measures from this fixed pair of start points instead of adding up steps, so clamping
    // or resistance in one event does not build up in the next. dragging_ is set last, so a failed
    // start leaves OnDrag idle.
    pointerStartLocal_ = *local;
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerButton::Left || !content) return;
    auto local = viewRect()->ScreenToLocal(eventData.position);
    if (!local) return;
    glm::vec2 position = contentStartPosition_ + (*local - pointerStartLocal_);
    // CalculateOffset expects a move from where the content is now, not from where the drag began.
    const glm::vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        const glm::vec2 view = ViewBounds().size();
        // Adding the offset has put the content at the edge; this lets it out again by the reduced
        // amount. Pulled 100 past the left edge of a 100 wide view, offset is -100 and the content
        // ends about 35.5 past it.
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view[a]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    // velocity_ is left alone, so LateUpdate can glide on from it.
    if (eventData.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = glm::vec2(0);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    const glm::vec2 before = content->anchoredPosition();
    const glm::vec2 offset = CalculateOffset(glm::vec2(0));
    if (!dragging_ && dt > 0 && (offset != glm::vec2(0) || velocity_ != glm::vec2(0))) {
        glm::vec2 position = before;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float v = velocity_[a];
                position[a] = SmoothDamp(before[a], before[a] + offset[a], v, elasticity, dt);
                velocity_[a] = std::abs(v) < 1 ? 0 : v;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135,
                // 13.5% of the speed is left after one second. Speeds below 1 are cut to zero, as
                // the decay alone would never quite end.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        // The glide may have crossed an edge in this step, so the proposed move is tested again
        // before it is written.
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - before);
        SetContentAnchoredPosition(position);
    }
    const glm::vec2 now = content->anchoredPosition();
    if (dragging_ && inertia && dt > 0) {
        const glm::vec2 v = (now - prevPosition_) / dt;
        // Blends towards the latest speed, with weight 0.2 at a dt of 0.02, so one jerky frame
        // does not set the glide, and holding still before release lets the speed fade.
        velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10));
    }
    if (now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
    // Stored after the speed and change tests that need the old value. `now` was read before the
    // listeners ran, so content moved by a listener is reported on the next call.
    prevPosition_ = now;
}
