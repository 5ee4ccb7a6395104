/*
 * Turns the steps of the connecting sequence into localized status text and passes on the button
 * press and the glitch trigger. The Show methods go through SetMessage, which numbers its lookups.
 */
#include "src/sections/CameraPermissionSectionUI.h"

#include "src/localization/LocalizedString.h"

namespace Vexo::Kestrani {

void CameraPermissionSectionUI::SetMessage(const std::string& key) {
    // If the intro is request 1 and the permission text request 2, an answer to 1 that arrives
    // late no longer matches request_ and is dropped.
    const int request = ++request_;
    Ref<CameraPermissionSectionUI> self(this);
    Localization::LocalizedString::ForKey(key, [self, request](const std::string& text) {
        // Only the newest message shows, whatever order the lookups finish in.
        if (self && self->request_ == request && self->messageText) self->messageText->text = text;
    });
}

void CameraPermissionSectionUI::ShowIntroScreen() {
    SetMessage("permissions.incoming");
}

void CameraPermissionSectionUI::ShowPermissionScreen() {
    SetMessage("permissions.connecting");
}

void CameraPermissionSectionUI::ShowOutroScreen() {
    SetMessage("permissions.connected");
}

void CameraPermissionSectionUI::TurnOnCameraPressed() {
    TurnOnCamera.Invoke();
}

void CameraPermissionSectionUI::StartGlitch() {
    if (glitch) glitch->SetTrigger("start");
}

}  // namespace Vexo::Kestrani
