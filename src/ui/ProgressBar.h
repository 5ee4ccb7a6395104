#pragma once
// A horizontal fill bar: the fill's width is the bar's width times the value.
#include "platform/engine/Behaviour.h"
#include "platform/ui/RectTransform.h"

namespace Vexo::UI {

class ProgressBar : public Behaviour {
public:
    Ref<RectTransform> fillTransform;
    Ref<RectTransform> barTransform;
    float progress = 0;

    float Value() const { return progress; }
    // Clamped to 0..1; resizes the fill at once.
    void SetValue(float value);

    // Applies the stored value on the first frame.
    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("fillTransform", fillTransform);
        v("barTransform", barTransform);
        v("progress", progress);
    }

private:
    void Apply();
};

}  // namespace Vexo::UI
