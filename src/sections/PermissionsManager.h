#pragma once
// Caches the phone's camera permission and announces its changes. The state comes from the
// operating system (platform/os), refreshed on every permission change the OS reports and
// whenever the app regains focus, so a permission granted in the system settings is seen on
// return. Listeners: the permission overlay and the AR session toggle.
#include "platform/engine/Event.h"
#include "src/app/Singleton.h"

enum class PermissionStatus;

namespace Vexo::OS {

class PermissionsManager : public Util::Singleton<PermissionsManager> {
public:
    enum class PermissionType : int { Camera = 0 };

    Event<PermissionType, bool> PermissionsUpdated;
    bool CachedCameraPermissions = false;

    bool ShouldHaveCameraPermission() const { return m_ShouldHaveCameraPermission; }
    // Stores the wish, then re-announces the cached state even though nothing changed.
    void SetShouldHaveCameraPermission(bool value);
    // Camera: refreshed from the OS (a change is announced) and returned.
    bool HasPermissions(PermissionType type);
    void SetCachedCameraPermissions(bool state, bool forceUpdate);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;

    template <class V>
    void Fields(V& v) {
        v("m_ShouldHaveCameraPermission", m_ShouldHaveCameraPermission);
    }

private:
    void OnOsPermissionChanged(PermissionStatus status);
    bool m_ShouldHaveCameraPermission = false;
    bool subscribed_ = false;
    Connection osPermissionChanged_;
};

}  // namespace Vexo::OS
