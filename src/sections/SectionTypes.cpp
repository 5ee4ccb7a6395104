/*
 * Binds names to onboarding component classes and to methods that scene data can call by name. One
 * call to RegisterSectionTypes fills the shared TypeRegistry; nothing here creates a component or
 * runs a method. Controllers are registered next to the views they drive, and the permission
 * overlay and its manager go in with them.
 */
#include "src/sections/SectionTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/sections/CameraPermissionSectionController.h"
#include "src/sections/EducationSectionController.h"
#include "src/sections/LoadingSectionController.h"
#include "src/sections/PermissionsUI.h"
#include "src/sections/StartSectionController.h"
#include "src/sections/TutorialSectionController.h"

void RegisterSectionTypes() {
    using namespace Vexo::UI;
    // These strings are lookup keys held as plain text, so renaming a class or method in code
    // leaves its key unchanged unless the string is edited too.
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<LoadingSectionController>("LoadingSectionController");
    r.RegisterComponent<LoadingSectionUI>("LoadingSectionUI");
    r.RegisterComponent<StartSectionController>("StartSectionController");
    r.RegisterComponent<StartSectionUI>("StartSectionUI");
    // The key carries the method name alone; the owning class comes from the member pointer.
    r.RegisterMethod("NavigateToPrivacy", &StartSectionController::NavigateToPrivacy);
    r.RegisterMethod("OnClickPrivacyPolicy", &StartSectionUI::OnClickPrivacyPolicy);
    r.RegisterMethod("OnClickTermsAndConditions", &StartSectionUI::OnClickTermsAndConditions);
    using namespace Vexo::Kestrani;
    r.RegisterComponent<EducationSectionController>("EducationSectionController");
    r.RegisterComponent<EducationSectionUI>("EducationSectionUI");
    r.RegisterComponent<TutorialSectionController>("TutorialSectionController");
    r.RegisterComponent<TutorialSectionUI>("TutorialSectionUI");
    r.RegisterComponent<CameraPermissionSectionController>("CameraPermissionSectionController");
    r.RegisterComponent<CameraPermissionSectionUI>("CameraPermissionSectionUI");
    r.RegisterComponent<Vexo::OS::PermissionsManager>("PermissionsManager");
    r.RegisterComponent<Vexo::OS::PermissionsUI>("PermissionsUI");
    r.RegisterMethod("TurnOnCameraPressed", &CameraPermissionSectionUI::TurnOnCameraPressed);
    r.RegisterMethod("CameraPermissionsCTA", &Vexo::OS::PermissionsUI::CameraPermissionsCTA);
}
