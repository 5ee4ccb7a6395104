/*
 * Forwards a session component's enabling, disabling and reset to XRRuntime.
 */
#include "platform/xr/ARSession.h"

void ARSession::Reset() {
    XRRuntime::ResetSession();
}

void ARSession::OnEnable() {
    XRRuntime::Register(this);
}

void ARSession::OnDisable() {
    XRRuntime::Unregister(this);
}
