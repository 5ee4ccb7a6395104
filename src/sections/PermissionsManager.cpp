/*
 * Keeps the last known camera permission and tells listeners about it. Start, focus changes,
 * system events and HasPermissions all read the operating system and pass the result to
 * SetCachedCameraPermissions, the one place that writes the cache and raises the event.
 */
#include "src/sections/PermissionsManager.h"

#include "platform/engine/Debug.h"
#include "platform/os/CameraPermission.h"

namespace Vexo::OS {

namespace {
bool OsGranted() {
    return ::CameraPermission::IsGranted();
}
}  // namespace

void PermissionsManager::SetShouldHaveCameraPermission(bool value) {
    m_ShouldHaveCameraPermission = value;
    SetCachedCameraPermissions(CachedCameraPermissions, true);
}

bool PermissionsManager::HasPermissions(PermissionType type) {
    if (type != PermissionType::Camera) {
        Debug::Log("Permission type not supported!");
        return false;
    }
    SetCachedCameraPermissions(OsGranted(), false);
    return CachedCameraPermissions;
}

void PermissionsManager::SetCachedCameraPermissions(bool state, bool forceUpdate) {
    // An unforced call with an unchanged state stays silent; a forced one announces it anyway.
    if (state == CachedCameraPermissions && !forceUpdate) return;
    // Written before the event, so a listener that reads the cache sees the new state.
    CachedCameraPermissions = state;
    PermissionsUpdated.Invoke(PermissionType::Camera, state);
}

void PermissionsManager::Start() {
    // Forced, because a refused permission equals the initial false and would otherwise not be
    // announced.
    SetCachedCameraPermissions(OsGranted(), true);
}

void PermissionsManager::OnEnable() {
    osPermissionChanged_ =
        ::CameraPermission::Changed.Connect({this, &PermissionsManager::OnOsPermissionChanged});
}

void PermissionsManager::OnDisable() {
    osPermissionChanged_.Disconnect();
}

void PermissionsManager::OnOsPermissionChanged(PermissionStatus) {
    // The status passed in is ignored and the system is asked again.
    SetCachedCameraPermissions(OsGranted(), false);
}

void PermissionsManager::OnApplicationFocus(bool focused) {
    if (focused) SetCachedCameraPermissions(OsGranted(), true);
}

}  // namespace Vexo::OS
