/*
 * Leads from the connecting messages to a granted camera and then completes the section.
 * StartSection finishes at once when the permission is there already; otherwise Flow plays its
 * timed screens, asks for the camera and waits for the grant. The session subscription lasts only
 * while Flow waits, and OnDisable drops it if the section is switched off earlier.
 */
#include "src/sections/CameraPermissionSectionController.h"

#include "platform/engine/Engine.h"
#include "platform/os/CameraPermission.h"
#include "platform/xr/ARSession.h"
#include "src/menu/ArSessionCalls.h"
#include "src/sections/PermissionsManager.h"
#include "src/sections/PermissionsUI.h"

namespace Vexo::Kestrani {

using OS::PermissionsManager;

void CameraPermissionSectionController::OnEnable() {
    if (ui)
        turnOnCamera_ =
            ui->TurnOnCamera.Connect({this, &CameraPermissionSectionController::EnableCamera});
}

void CameraPermissionSectionController::OnDisable() {
    turnOnCamera_.Disconnect();
    Subscribe(false);
}

void CameraPermissionSectionController::Subscribe(bool on) {
    // Repeated calls with the same value do nothing, so there is one connection at most and both
    // Flow and OnDisable may unsubscribe.
    if (on == subscribed_) return;
    subscribed_ = on;
    if (on)
        sessionStateChanged_ = ARSession::stateChanged().Connect(
            {this, &CameraPermissionSectionController::OnSessionStateChanged});
    else
        sessionStateChanged_.Disconnect();
}

// The platform installing its support component may stop the session; once it reports again,
// the session is switched back on.
void CameraPermissionSectionController::OnSessionStateChanged(ARSessionStateChangedEventArgs args) {
    if (args.state == ARSessionState::Installing) {
        installing = true;
        return;
    }
    if (installing) ArSession::Toggle(true);
}

void CameraPermissionSectionController::EnableCamera() {
    // Storing the wish announces the cached permission again, so listeners know the camera is
    // wanted before the phone is asked.
    PermissionsManager::Instance()->SetShouldHaveCameraPermission(true);
    ArSession::SetShouldBeTracking(false);
    // Switching the session on is what asks the phone for the camera.
    ArSession::Toggle(true);
}

void CameraPermissionSectionController::StartSection() {
    SectionController::StartSection();
    gameObject()->SetActive(true);
    isRequestingPermissions = false;
    if (ui) ui->ShowIntroScreen();
    if (PermissionsManager::Instance()->HasPermissions(
            PermissionsManager::PermissionType::Camera)) {
        EnableCamera();
        CompleteSection();
        return;
    }
    StartCoroutine(Flow());
}

Routine CameraPermissionSectionController::Flow() {
    // The waits add up to 0.7 + 1 + 1 + 1 = 3.7 s before the camera is requested.
    co_await Seconds(0.7f);
    if (ui) ui->StartGlitch();
    co_await Seconds(1);
    if (ui) ui->ShowIntroScreen();
    co_await Seconds(1);
    if (ui) ui->ShowPermissionScreen();
    co_await Seconds(1);
    // Set before the request, because the system dialog may pause the app and CausedAppPause must
    // already answer true by then.
    isRequestingPermissions = true;
    Subscribe(true);
    EnableCamera();
    PermissionsManager* permissions = PermissionsManager::Instance();
    // There is no time limit. Each check reads the state from the operating system through
    // HasPermissions, which also announces a change to the listeners.
    co_await Until([permissions] {
        return permissions->ShouldHaveCameraPermission() &&
               permissions->HasPermissions(PermissionsManager::PermissionType::Camera);
    });
    Subscribe(false);
    // With the permission granted, this cancels a prompt that is still pending and hides one that
    // is showing.
    if (auto* overlay = FindObjectOfType<OS::PermissionsUI>()) overlay->ForceCheckCamera();
    isRequestingPermissions = false;
    if (ui) ui->ShowOutroScreen();
    co_await Seconds(3);
    ArSession::Reset();
    CompleteSection();
}

void CameraPermissionSectionController::CompleteSection() {
    gameObject()->SetActive(false);
    SectionController::CompleteSection();
}

void CameraPermissionSectionController::SkipToSection(SectionType target) {
    // Skipping still records the wish and switches the session on, but does not wait for the
    // grant.
    EnableCamera();
    SectionController::SkipToSection(target);
}

}  // namespace Vexo::Kestrani
