#pragma once
// The AR session calls of the menu and the onboarding sections, made on the real services:
// ARSessionToggle and TrackingManager. A build without the AR area (src/ar) logs the call
// instead, once per kind, so nothing passes silently.
#if __has_include("src/ar/ARSessionToggle.h")
#include "src/ar/ARSessionToggle.h"
#include "src/ar/TrackingManager.h"
#define KESTRANI_HAS_AR_SESSION 1
#else
#include "platform/engine/Debug.h"
#define KESTRANI_HAS_AR_SESSION 0
#endif

namespace Vexo::Kestrani::ArSession {

#if KESTRANI_HAS_AR_SESSION
inline void Toggle(bool on) {
    AR::ARSessionToggle::Instance()->Toggle(on);
}
inline void Reset() {
    AR::ARSessionToggle::Instance()->Reset();
}
inline void SetShouldBeTracking(bool value) {
    AR::TrackingManager::Instance()->SetShouldBeTracking(value);
}
#else
inline void Missing(const char* what) {
    static bool told = false;
    if (!told) Debug::LogWarning(std::string("[AR] No AR session in this build: ") + what);
    told = true;
}
inline void Toggle(bool on) {
    Missing(on ? "session on" : "session off");
}
inline void Reset() {
    Missing("session reset");
}
inline void SetShouldBeTracking(bool) {
    Missing("tracking wish");
}
#endif

}  // namespace Vexo::Kestrani::ArSession
