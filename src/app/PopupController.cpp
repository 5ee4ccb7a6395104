/*
 * Passes message and colour to the ribbon, and raises its own Dismiss when the ribbon reports one,
 * listening only between OnEnable and OnDisable.
 */
#include "src/app/PopupController.h"

namespace Vexo {

void PopupController::SetMessage(const std::string& message) {
    // Without a ui the message is dropped.
    if (!ui) return;
    ui->SetText(message);
    ui->Show();
}

void PopupController::SetColorScheme(ColorScheme colorScheme) {
    if (!background) return;
    switch (colorScheme) {
        case ColorScheme::Error:
            background->color = {0.33f, 0.02f, 0.14f, 1.0f};
            break;
        case ColorScheme::Info:
            background->color = {0.03f, 0.24f, 0.37f, 1.0f};
            break;
    }
}

void PopupController::OnEnable() {
    // A ui assigned after this call is not listened to until the next OnEnable.
    if (ui) dismiss_ = ui->Dismiss.Connect({this, &PopupController::OnDismiss});
}

void PopupController::OnDisable() {
    dismiss_.Disconnect();
}

void PopupController::OnDismiss() {
    Dismiss.Invoke();
}

}  // namespace Vexo
