#pragma once
// Plays the connecting sequence, switches the camera and the AR session on and waits until the
// operating system reports the camera permission as granted; completes at once when it is
// granted already. While it waits, the app going to the background (the system dialog, the
// settings page) is its own doing and leaves the flow alone.
#include "platform/xr/XRRuntime.h"
#include "src/app/SectionController.h"
#include "src/sections/CameraPermissionSectionUI.h"

namespace Vexo::Kestrani {

class CameraPermissionSectionController : public SectionController {
public:
    Ref<CameraPermissionSectionUI> ui;
    bool isRequestingPermissions = false;
    bool installing = false;

    SectionType GetSectionType() const override { return SectionType::CameraPermission; }
    void EnableCamera();
    void StartSection() override;
    void CompleteSection() override;
    void SkipToSection(SectionType target) override;
    bool CausedAppPause() override { return isRequestingPermissions; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("ui", ui);
    }

private:
    Routine Flow();
    void OnSessionStateChanged(ARSessionStateChangedEventArgs args);
    void Subscribe(bool on);
    bool subscribed_ = false;
    Connection turnOnCamera_;
    Connection sessionStateChanged_;
};

}  // namespace Vexo::Kestrani
