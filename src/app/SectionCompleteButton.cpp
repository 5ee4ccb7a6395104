/*
 * Ties a button's click to its section while the component is enabled; the section is looked up on
 * each click, and a click that finds none does nothing.
 */
#include "src/app/SectionCompleteButton.h"

#include "platform/engine/GameObject.h"
#include "src/app/SectionController.h"

namespace Vexo::UI {

void SectionCompleteButton::OnEnable() {
    button = GetComponent<Button>();
    if (button) button->onClick.AddListener({this, &SectionCompleteButton::OnClick});
}

void SectionCompleteButton::OnDisable() {
    if (button) button->onClick.RemoveAllListeners();
}

void SectionCompleteButton::OnClick() {
    if (auto* section = GetComponentInParent<SectionController>(true)) section->CompleteSection();
}

}  // namespace Vexo::UI
