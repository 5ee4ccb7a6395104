#include "src/menu/ErrorPopup.h"

#include "src/app/UXManager.h"
#include "src/localization/LocalizedString.h"
#include "src/menu/DataManager.h"

namespace Vexo::Kestrani {

namespace {
void Present(const std::string& message, PopupController::ColorScheme scheme) {
    UXManager::Instance()->PresentPopup(message, nullptr, scheme);
}
}  // namespace

void PresentErrorPopup(const std::string& key, const std::optional<std::string>& rawError) {
    // The raw text stands in for the localized one only where there is one: a key is no message.
    if (!DataManager::Instance()->ShowUserFacingErrors && rawError) {
        Present(*rawError, PopupController::ColorScheme::Error);
        return;
    }
    Localization::LocalizedString::ForKey(
        key, [](const std::string& text) { Present(text, PopupController::ColorScheme::Error); });
}

void PresentInfoPopup(const std::string& key) {
    Localization::LocalizedString::ForKey(
        key, [](const std::string& text) { Present(text, PopupController::ColorScheme::Info); });
}

}  // namespace Vexo::Kestrani
