#pragma once
// The menu's pop-ups: a localized message by key, or the raw error text when the data
// manager says user-facing errors are off.
#include <optional>
#include <string>

#include "src/app/PopupController.h"

namespace Vexo::Kestrani {

void PresentErrorPopup(const std::string& key, const std::optional<std::string>& rawError);
void PresentInfoPopup(const std::string& key);

}  // namespace Vexo::Kestrani
