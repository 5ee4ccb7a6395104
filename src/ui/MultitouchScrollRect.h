#pragma once
// A scroll view that follows only the first finger, so a second finger does not make the
// content jump. While switched off it ignores drags (their start and end still pass).
#include "platform/ui/ScrollRect.h"

namespace Vexo::Util {

class MultitouchScrollRect : public ScrollRect {
public:
    bool isEnabled = true;

    // Switches scrolling, not the component (hides Behaviour::SetEnabled on purpose).
    void SetEnabled(bool enabled) { isEnabled = enabled; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    template <class V>
    void Fields(V& v) {
        ScrollRect::Fields(v);
        v("isEnabled", isEnabled);
    }

private:
    static void FollowFirstTouch(PointerEventData& eventData);
};

}  // namespace Vexo::Util
