#pragma once
// A value between minValue and maxValue (rounded when wholeNumbers). The fill rect's anchors
// cover the part from the start to the value and the handle's anchors sit at the value; a
// press or drag on the slider sets the value from the pointer along its track (the fill's
// parent, else the handle's parent, else the slider's own rect).
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    using SliderEvent = UiEvent<float>;

    SliderEvent onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    float value() const;
    void SetValue(float v);  // clamped (and rounded); reports a change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;
    void RefreshVisuals() override;

    template <class V>
    void Fields(V& v) {
        SelectableFields(v);
        v("fillRect", fillRect);
        v("handleRect", handleRect);
        v("direction", direction);
        v("minValue", minValue_);
        v("maxValue", maxValue_);
        v("wholeNumbers", wholeNumbers_);
        v("value", value_);
        v("onValueChanged", onValueChanged);
    }

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateFromPointer(const PointerEventData& eventData);
    RectTransform* track() const;
    bool reversed() const;
    int axis() const;

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};
