#pragma once
// Controls the device's AR session: while enabled the device runs and tracks, disabled it
// pauses (tracked state is kept until Reset). The state and the not-tracking reason are the
// platform's, shared by every session component. Main thread only.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/xr/XRRuntime.h"

class ARSession final : public Behaviour {
public:
    static ARSessionState state() { return XRRuntime::sessionState(); }
    static NotTrackingReason notTrackingReason() { return XRRuntime::notTrackingReason(); }
    // Raised inside the platform's frame pump when the state changes.
    static Event<ARSessionStateChangedEventArgs>& stateChanged() {
        return XRRuntime::sessionStateChanged();
    }

    // Discards tracked state, anchors and planes; the enabled flag stays as it is.
    void Reset();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V&) {}
};
