#pragma once
// The AR session calls of the menu and the onboarding sections, on the real services.
#include "src/ar/ARSessionToggle.h"
#include "src/ar/TrackingManager.h"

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
