#pragma once
// The overlay that asks for the camera whenever the app wants it and does not have it: shown
// 1 s after it is wanted, hidden at once when granted. Its button asks the system again and,
// if the permission stays refused, opens the app's page in the system settings.
#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "src/sections/PermissionsManager.h"

namespace Vexo::OS {

class PermissionsUI : public Behaviour {
public:
    Ref<RectTransform> permissionOverlayPrompt;
    Ref<Button> grantButton;    // CameraPermissionsCTA
    Ref<Button> privacyButton;  // OnClickPrivacyPolicy

    void TogglePrompt(bool on);
    void ForceCheckCamera();
    void OnPermissionsUpdated(PermissionsManager::PermissionType type, bool granted);
    void OnClickPrivacyPolicy();
    void CameraPermissionsCTA();
    void OpenOSSetttings();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("permissionOverlayPrompt", permissionOverlayPrompt);
        v("grantButton", grantButton);
        v("privacyButton", privacyButton);
    }

private:
    Routine ShowLater();
    Routine RequestCamera();
    Coroutine pendingShow_;
    Coroutine request_;
    Connection permissionsUpdated_;
    Connection grantClick_;
    Connection privacyClick_;
};

}  // namespace Vexo::OS
