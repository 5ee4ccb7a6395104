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
    if (!arSession) arSession = FindObjectOfType<ARSession>(true);
}

void ARSessionToggle::OnDisable() {}

void ARSessionToggle::OnPermissionsUpdated(int permissionType, bool granted) {
    (void)permissionType;
    (void)granted;
}

void ARSessionSettings::ToggleARSession(bool on) { ARSessionToggle::Instance()->Toggle(on); }

void ARSessionSettings::ResetARSession() { ARSessionToggle::Instance()->Reset(); }

}  // namespace Vexo::AR
