/*
 * Forwards on, off and reset requests to one session component, which may be absent, in which case
 * they do nothing.
 */
#include "src/ar/ARSessionToggle.h"

#include "platform/engine/Engine.h"

namespace Vexo::AR {

void ARSessionToggle::Toggle(bool on) {
    if (!arSession) return;
    arSession->SetEnabled(on);
    if (!on) arSession->Reset();
}

void ARSessionToggle::Reset() {
    if (arSession) arSession->Reset();
}

void ARSessionToggle::OnEnable() {
    // The session is looked up before subscribing, so a permission callback raised during the
    // subscription already finds it.
    if (!arSession) arSession = FindObjectOfType<ARSession>(true);
    if (permissionLink.subscribe) permissionLink.subscribe(this);
}

void ARSessionToggle::OnDisable() {
    if (permissionLink.unsubscribe) permissionLink.unsubscribe(this);
}

void ARSessionToggle::OnPermissionsUpdated(int permissionType, bool granted) {
    if (permissionType != 0) return;
    // With no query attached, wanted is false, so even a granted permission switches the session
    // off and resets it.
    const bool wanted =
        permissionLink.shouldHaveCameraPermission && permissionLink.shouldHaveCameraPermission();
    Toggle(granted && wanted);
}

void ARSessionSettings::ToggleARSession(bool on) {
    ARSessionToggle::Instance()->Toggle(on);
}

void ARSessionSettings::ResetARSession() {
    ARSessionToggle::Instance()->Reset();
}

}  // namespace Vexo::AR
