/*
 * Shows a prompt while the camera is wanted but not granted, and handles its buttons. OnEnable and
 * permission events lead to TogglePrompt, which shows the prompt after a delay or hides it at
 * once. The grant button starts RequestCamera, which asks the system and may fall back to the
 * settings page.
 */
#include "src/sections/PermissionsUI.h"

#include "platform/os/CameraPermission.h"
#include "src/app/SoundHooks.h"
#include "src/app/WebPages.h"

namespace Vexo::OS {

void PermissionsUI::Awake() {
    if (grantButton) grantClick_ = grantButton->onClick.Connect([this] { CameraPermissionsCTA(); });
    if (privacyButton)
        privacyClick_ = privacyButton->onClick.Connect([this] { OnClickPrivacyPolicy(); });
}

void PermissionsUI::OnEnable() {
    PermissionsManager* permissions = PermissionsManager::Instance();
    permissionsUpdated_ =
        permissions->PermissionsUpdated.Connect({this, &PermissionsUI::OnPermissionsUpdated});
    // Events raised while this object was disabled were missed, so the prompt is set from the
    // cached state.
    if (permissions->CachedCameraPermissions)
        TogglePrompt(false);
    else
        TogglePrompt(permissions->ShouldHaveCameraPermission());
}

void PermissionsUI::OnDisable() {
    permissionsUpdated_.Disconnect();
}

void PermissionsUI::TogglePrompt(bool on) {
    // Cancelling the pending show first means a permission granted within its 1 s delay never lets
    // the prompt appear.
    if (pendingShow_) StopCoroutine(pendingShow_);
    pendingShow_ = {};
    if (on && gameObject()->activeInHierarchy()) {
        pendingShow_ = StartCoroutine(ShowLater());
        return;
    }
    if (permissionOverlayPrompt) permissionOverlayPrompt->gameObject()->SetActive(false);
}

Routine PermissionsUI::ShowLater() {
    co_await Seconds(1);
    if (permissionOverlayPrompt) permissionOverlayPrompt->gameObject()->SetActive(true);
}

void PermissionsUI::OnPermissionsUpdated(PermissionsManager::PermissionType type, bool granted) {
    if (type != PermissionsManager::PermissionType::Camera) return;
    if (granted)
        TogglePrompt(false);
    else
        TogglePrompt(PermissionsManager::Instance()->ShouldHaveCameraPermission());
}

void PermissionsUI::ForceCheckCamera() {
    PermissionsManager* permissions = PermissionsManager::Instance();
    // HasPermissions may itself raise PermissionsUpdated, but only on a change; the direct call
    // brings the prompt up to date in either case.
    OnPermissionsUpdated(PermissionsManager::PermissionType::Camera,
                         permissions->HasPermissions(PermissionsManager::PermissionType::Camera));
}

void PermissionsUI::CameraPermissionsCTA() {
    SoundHooks::PlayPrimaryButtonSfx();
    // Another press restarts the wait, so at most one request coroutine is running.
    if (request_) StopCoroutine(request_);
    request_ = StartCoroutine(RequestCamera());
}

Routine PermissionsUI::RequestCamera() {
    co_await Seconds(0.75f);
    ::CameraPermission::Request();
    co_await Seconds(0.5f);
    // Half a second after the request, neither a grant nor a dialog means the phone did not ask,
    // as happens after an earlier refusal; the settings page is then the way left to grant it.
    if (!::CameraPermission::IsGranted() && !::CameraPermission::DialogShowing()) OpenOSSetttings();
}

void PermissionsUI::OpenOSSetttings() {
    ::CameraPermission::OpenSettingsPage();
}

void PermissionsUI::OnClickPrivacyPolicy() {
    Data::WebPages::Instance()->OpenPrivacyPolicy();
}

}  // namespace Vexo::OS
