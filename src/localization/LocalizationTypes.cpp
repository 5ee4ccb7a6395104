/*
 * Enters the localization components in the type registry under plain text names. The names leave
 * out the namespace, and scene files refer to components by them, so renaming one here would break
 * the scenes that use it.
 */
#include "src/localization/LocalizationTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/localization/LocaleDebugSelector.h"
#include "src/localization/LocalizationServiceHolder.h"
#include "src/localization/LocalizedText.h"
#include "src/localization/UiDropdownControl.h"

void RegisterLocalizationTypes() {
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<Vexo::Localization::LocalizationServiceHolder>("LocalizationServiceHolder");
    r.RegisterComponent<LocaleDebugSelector>("LocaleDebugSelector");
    r.RegisterComponent<Vexo::Localization::UiDropdownControl>("UiDropdownControl");
    r.RegisterComponent<Vexo::Localization::LocalizedText>("LocalizedText");
}
