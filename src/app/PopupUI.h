#pragma once
// The pop-up's ribbon: Show slides it in from above (below on a notched display), keeps it on
// screen and slides it out again, then raises Dismiss. With the default timing it is in by
// 0.5 s, starts to leave at 3 s and is gone at 3.5 s.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Vexo::UI {

class PopupUI : public Behaviour {
public:
    // Raised when the ribbon has slid out.
    Event<> Dismiss;
    Ref<RectTransform> ribbon;
    Ref<Text> label;
    float appearDuration = 0.5f;
    // From the start of the slide-in to the start of the slide-out.
    float stayOnScreenDuration = 3.0f;
    // Slide distance in layout units; fixed, not set from the scene.
    float ribbonHeight = 128.0f;

    void SetText(const std::string& text);
    void Show();

    template <class V>
    void Fields(V& v) {
        v("ribbon", ribbon);
        v("label", label);
        v("appearDuration", appearDuration);
        v("stayOnScreenDuration", stayOnScreenDuration);
    }
};

}  // namespace Vexo::UI
