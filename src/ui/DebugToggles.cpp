/*
 * Links two debug switches to the app: one is hidden or forwards its changes, the other mirrors a
 * flag held by DataManager.
 */
#include "src/ui/DebugToggles.h"

#include "platform/engine/GameObject.h"
#include "src/app/AppConfigManager.h"
#include "src/menu/DataManager.h"

namespace Vexo::Kestrani {

void AppConfigDependentToggle::OnEnable() {
    if (!Data::AppConfigManager::Instance()->Config().debugPanelEnabled) {
        gameObject()->SetActive(false);
        // Leaves before toggle_ is set, so a hidden switch forwards nothing.
        return;
    }
    toggle_ = GetComponent<Toggle>();
    if (Toggle* toggle = toggle_.get())
        toggle->onValueChanged.AddListener([this](bool on) { onToggleEvent.Invoke(on); });
}

void AppConfigDependentToggle::OnDisable() {
    if (Toggle* toggle = toggle_.get()) toggle->onValueChanged.RemoveAllListeners();
}

void UserFacingErrorsToggle::OnEnable() {
    toggle_ = GetComponent<Toggle>();
    Toggle* toggle = toggle_.get();
    if (!toggle) return;
    changed_ = toggle->onValueChanged.Connect(
        [](bool on) { DataManager::Instance()->ShowUserFacingErrors = on; });
    // Shows the current flag without raising the event, so the handler connected just above does
    // not run for a change no user made.
    toggle->SetIsOnWithoutNotify(DataManager::Instance()->ShowUserFacingErrors);
}

void UserFacingErrorsToggle::OnDisable() {
    changed_.Disconnect();
}

}  // namespace Vexo::Kestrani
