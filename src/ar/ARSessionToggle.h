#pragma once
// Switches the platform's AR session on and off and resets it; follows the camera permission
// (the session runs only while the app wants the camera and has it).
#include "platform/engine/Seam.h"
#include "platform/xr/ARSession.h"
#include "src/app/Singleton.h"

namespace Vexo::AR {

class ARSessionToggle;

// Subscribes a toggle to the camera-permission service's PermissionsUpdated and reads its
// ShouldHaveCameraPermission.
struct ARSessionPermissionLink {
    Seam<void(ARSessionToggle*)> subscribe{"ARSessionToggle::permissionLink.subscribe"};
    Seam<void(ARSessionToggle*)> unsubscribe{"ARSessionToggle::permissionLink.unsubscribe"};
    Seam<bool()> shouldHaveCameraPermission{
        "ARSessionToggle::permissionLink.shouldHaveCameraPermission"};
};

class ARSessionToggle : public Util::Singleton<ARSessionToggle> {
public:
    // The platform's session component; looked up in the scene when enabled if not set.
    Ref<ARSession> arSession;

    // Enabled flag := on; switching off also resets (tracked state, anchors and planes go).
    void Toggle(bool on);
    // Resets without touching the enabled flag.
    void Reset();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("arSession", arSession);
    }

    // The camera-permission service sits above this library; the app attaches the link.
    static inline ARSessionPermissionLink permissionLink;

    // Camera (type 0) only: the session runs while the permission is granted and wanted.
    void OnPermissionsUpdated(int permissionType, bool granted);
};

// Settings and debug entry points that forward to the toggle.
class ARSessionSettings : public Behaviour {
public:
    void ToggleARSession(bool on);
    void ResetARSession();

    template <class V>
    void Fields(V&) {}
};

}  // namespace Vexo::AR
