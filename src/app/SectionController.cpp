/*
 * Supplies the default life of a section: starting initialises it if needed and marks it active,
 * completing or skipping tells listeners through events, and analytics gets a begin and an end
 * entry named after the section type.
 */
#include "src/app/SectionController.h"

#include <string>

#include "platform/ui/GUI.h"
#include "src/app/AnalyticsManager.h"
#include "src/app/UXManager.h"

namespace Vexo {

void SectionController::Init() {
    isInit = true;
}

void SectionController::StartSection() {
    if (!isInit) Init();
    isSectionActive = true;
    AnalyticsManager::Track(ToString(GetSectionType()) + "Section_" + "Begin", 1.0f);
}

void SectionController::CompleteSection() {
    // Cleared before the event, because a listener may start the next section inside the Invoke
    // and must find this one already inactive.
    isSectionActive = false;
    AnalyticsManager::Track(ToString(GetSectionType()) + "Section_" + "End", 1.0f);
    OnSectionCompleted.Invoke(GetSectionType());
}

void SectionController::SkipToSection(SectionType sectionToSkipTo) {
    OnSectionSkipped.Invoke(GetSectionType(), sectionToSkipTo);
}

bool SectionController::CausedAppPause() {
    return false;
}

void SectionController::OnGUI() {
    // Only a manager that already exists decides; asking Instance() here would create one.
    if (!UXManager::IsInstantiated() || !UXManager::Instance()->isDebugging) return;
    GUIStyle style = GUI::skin().button;
    style.fontSize = 64;
    if (GUI::Button(Rect{10, 200, 300, 150}, "Complete\nSection", style)) CompleteSection();
}

}  // namespace Vexo
