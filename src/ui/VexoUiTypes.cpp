/*
 * Ties string names to the UI component classes and to some of their methods in the shared type
 * registry. The strings are independent of the C++ names: renaming a class or method here compiles
 * without touching its string, while changing a string breaks the scene data that uses it.
 */
#include "src/ui/VexoUiTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/ui/AnimatableUI.h"
#include "src/ui/AnimationEases.h"
#include "src/ui/DestroyAfterDate.h"
#include "src/ui/MenuRotation.h"
#include "src/ui/MultitouchScrollRect.h"
#include "src/ui/PrefixedLabel.h"
#include "src/ui/ProgressBar.h"
#include "src/ui/ProgressItem.h"
#include "src/ui/RawImageFit.h"
#include "src/ui/SceneProgress.h"
#include "src/ui/Settings.h"
#include "src/ui/UIPanel.h"
#include "src/ui/UIToggleComponent.h"
#include "src/ui/UIToggleGameObject.h"

void RegisterVexoUiTypes() {
    using namespace Vexo;
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<UI::AnimationEases>("AnimationEases");
    r.RegisterComponent<UI::AnimatableUI>("AnimatableUI");
    r.RegisterComponent<UI::PrefixedLabel>("PrefixedLabel");
    r.RegisterComponent<UI::ProgressBar>("ProgressBar");
    r.RegisterComponent<UI::ProgressItem>("ProgressItem");
    r.RegisterComponent<UI::SceneProgress>("SceneProgress");
    r.RegisterComponent<UI::UIPanel>("UIPanel");
    r.RegisterComponent<UI::UIToggleComponent>("UIToggleComponent");
    r.RegisterComponent<UI::UIToggleGameObject>("UIToggleGameObject");
    r.RegisterComponent<UI::RawImageAspect>("RawImageAspect");
    r.RegisterComponent<Util::MultitouchScrollRect>("MultitouchScrollRect");
    r.RegisterComponent<MenuRotation>("MenuRotation");
    r.RegisterComponent<Util::DestroyAfterDate>("DestroyAfterDate");
    r.RegisterComponent<Util::DestroyAfterStayTunedDate>("DestroyAfterStayTunedDate");
    r.RegisterComponent<Util::DestroyAfterDelay>("DestroyAfterDelay");
    // The leading :: picks the global Settings class, whatever the using directive above brings in
    // from Vexo.
    r.RegisterComponent<::Settings>("Settings");
    r.RegisterMethod("Show", &::Settings::Show);
    // Start already attaches this method and the two below to their buttons, so a scene call on
    // the same button would run them twice per click.
    r.RegisterMethod("CloseSettingPopUp", &::Settings::CloseSettingPopUp);
    r.RegisterMethod("OnClickTermsAndConditions", &::Settings::OnClickTermsAndConditions);
    r.RegisterMethod("OnClickPrivacyPolicy", &::Settings::OnClickPrivacyPolicy);
    // Three classes share the name "Toggle"; the class in each member pointer tells them apart.
    // The panel's takes the wanted state as a bool, the other two take nothing and flip the
    // current one.
    r.RegisterMethod("Toggle", &UI::UIPanel::Toggle);
    r.RegisterMethod("Toggle", &UI::UIToggleComponent::Toggle);
    r.RegisterMethod("Toggle", &UI::UIToggleGameObject::Toggle);
    r.RegisterMethod("RotateLeft", &MenuRotation::RotateLeft);
    r.RegisterMethod("RotateRight", &MenuRotation::RotateRight);
}
