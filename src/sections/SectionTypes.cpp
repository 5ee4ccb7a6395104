#include "src/sections/SectionTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/sections/LoadingSectionController.h"
#include "src/sections/StartSectionController.h"

void RegisterSectionTypes() {
    using namespace Vexo::UI;
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<LoadingSectionController>("LoadingSectionController");
    r.RegisterComponent<LoadingSectionUI>("LoadingSectionUI");
    r.RegisterComponent<StartSectionController>("StartSectionController");
    r.RegisterComponent<StartSectionUI>("StartSectionUI");
    r.RegisterMethod("NavigateToPrivacy", &StartSectionController::NavigateToPrivacy);
    r.RegisterMethod("OnClickPrivacyPolicy", &StartSectionUI::OnClickPrivacyPolicy);
    r.RegisterMethod("OnClickTermsAndConditions", &StartSectionUI::OnClickTermsAndConditions);
}
