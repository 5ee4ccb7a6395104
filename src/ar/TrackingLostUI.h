#pragma once
// The tracking-lost panel: during placement and the experience, while the app wants to track
// and the session does not, it shows the reason's message and a rescan button that switches
// the session off and goes back to the camera permission section.
#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/xr/XRTypes.h"
#include "src/ar/TrackingTypes.h"
#include "src/ui/UIPanel.h"

namespace Vexo::AR {

class TrackingLostUI : public Behaviour {
public:
    Ref<UI::UIPanel> trackingLostPanel;
    Ref<Text> trackingLost;
    // The find-a-larger-space card: an object with a canvas group and, optionally, a video.
    Ref<GameObject> findLargerSpace;
    Ref<Button> button;
    Ref<Text> buttonLabel;

    // The message key for a not-tracking reason; empty for reasons that keep the last text.
    static std::string MessageKey(NotTrackingReason reason);

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("trackingLostPanel", trackingLostPanel);
        v("trackingLost", trackingLost);
        v("findLargerSpace", findLargerSpace);
        v("button", button);
        v("buttonLabel", buttonLabel);
    }

    void OnTrackingUpdated(TrackingState state);

private:
    void OnShouldBeTrackingUpdated(bool value);
    void OnRescan();
    Routine Rescan();
    void ResetFindLargerSpace();
    Connection trackingUpdated_;
    Connection shouldBeTrackingUpdated_;
};

}  // namespace Vexo::AR
