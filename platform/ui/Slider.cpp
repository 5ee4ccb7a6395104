/*
 * Keeps a number within its range and mirrors it in the anchors of the fill and handle. Pointer
 * input becomes a 0..1 fraction along the track, then a value, and ends in Set, which clamps,
 * stores, redraws and notifies. Direction matters only when converting between the fraction and
 * the screen.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

float Slider::Clamp(float v) const {
    // The ends may be given in either order, but std::clamp needs the lower one first.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

float Slider::value() const {
    // Clamped on reading too, since Fields can write value_ directly.
    return Clamp(value_);
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    RefreshVisuals();
    if (notify) onValueChanged.Invoke(v);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    // Set returns early when the value stays the same, yet its place on the track may have moved:
    // with a minimum of 0, value 5 sits at 0.5 for a maximum of 10 but at 0.25 for 20.
    RefreshVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    RefreshVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
    RefreshVisuals();
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    // Also works for a reversed range: from 10 to 0, value 8 gives -2 / -10 = 0.2.
    return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

bool Slider::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

int Slider::axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

RectTransform* Slider::track() const {
    auto parentOf = [](RectTransform* r) { return r ? r->parentRect() : nullptr; };
    if (RectTransform* t = parentOf(fillRect.get())) return t;
    if (RectTransform* t = parentOf(handleRect.get())) return t;
    return GetComponent<RectTransform>();
}

void Slider::RefreshVisuals() {
    Selectable::RefreshVisuals();
    const int a = axis();
    float t = normalizedValue();
    if (reversed()) t = 1 - t;
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // t is already flipped here: RightToLeft at 0.25 gives t = 0.75, so the fill spans 0.75..1
        // and the handle sits at 0.75.
        lo[a] = reversed() ? t : 0.0f;
        hi[a] = reversed() ? 1.0f : t;
        // This runs for every control each frame pass; writing equal anchors would needlessly
        // invalidate cached layout.
        if (lo != fill->anchorMin() || hi != fill->anchorMax()) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[a] = hi[a] = t;
        if (lo != handle->anchorMin() || hi != handle->anchorMax()) handle->SetAnchors(lo, hi);
    }
}

void Slider::UpdateFromPointer(const PointerEventData& eventData) {
    RectTransform* rt = track();
    if (!rt) return;
    auto local = rt->ScreenToLocal(eventData.position);
    if (!local) return;
    const Rect r = rt->rect();
    const int a = axis();
    const float size = r.size()[a];
    if (size <= 0) return;
    // On a 200 wide track with a centred pivot the rect starts at -100, so local x = -50 gives
    // 0.25. Points beyond the ends are clamped by SetNormalizedValue.
    float t = ((*local)[a] - r.position()[a]) / size;
    if (reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button == PointerButton::Left && IsInteractable()) UpdateFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left && IsInteractable()) UpdateFromPointer(eventData);
}

// The slider follows the finger from the first pixel.
void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slider::OnEnable() {
    // Brings a loaded value into range before the base class draws it, without raising
    // onValueChanged.
    value_ = Clamp(value_);
    Selectable::OnEnable();
}
