#pragma once
// The AR session calls of the menu and the onboarding sections, made on the real services:
// ARSessionToggle and TrackingManager.
#include "src/ar/ARSessionToggle.h"
#include "src/ar/TrackingManager.h"

// Starting the session is what asks the system for the camera.
#define KESTRANI_HAS_AR_SESSION 1

namespace Vexo::Kestrani::ArSession {

inline void Toggle(bool on) {
    AR::ARSessionToggle::Instance()->Toggle(on);
}
inline void Reset() {
    AR::ARSessionToggle::Instance()->Reset();
}
inline void SetShouldBeTracking(bool value) {
    AR::TrackingManager::Instance()->SetShouldBeTracking(value);
}

}  // namespace Vexo::Kestrani::ArSession
