/*
 * Drives the app from section to section. GoToSection is the hub: it announces the new type,
 * completes the running section, then looks up, subscribes to and starts the next controller.
 * Completion and skip reports come back through OnSectionComplete and OnSectionSkipped, which drop
 * the reporter's subscription and use NextSection to choose where to go. Pausing the app feeds
 * into the same path, while pop-ups only borrow the current section's place in the hierarchy.
 */
#include "src/app/UXManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/engine/Prefab.h"
#include "src/app/SessionHooks.h"

namespace Vexo {

void UXManager::Start() {
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    // A development shortcut that never runs on a phone.
    if (Application::isEditor() && jumpToTestSection && testSection != SectionType::Loading) {
        if (SectionController* loading = ControllerForSection(SectionType::Loading)) {
            // Subscribed by hand because this path bypasses GoToSection. currentSectionController
            // stays empty until the chain of skips reaches testSection.
            AddListeners(loading);
            loading->SkipToSection(testSection);
        }
        return;
    }
    GoToSection(SectionType::Loading);
}

void UXManager::JumpToSection(SectionType section) {
    GoToSection(section);
}

void UXManager::GoToSection(SectionType type) {
    // A repeated request stops here, before SectionChanged is raised. A section without a
    // controller does not match, so asking for it again goes through.
    if (currentSectionController && currentSectionController->GetSectionType() == type) {
        Debug::LogWarning("UXManager is already at section: " + ToString(type) + ", skipping.");
        return;
    }
    // Set and announced before the old section completes, so a listener sees the new
    // CurrentSection() while CurrentSectionController() is still the old one.
    currentSection = type;
    SectionChanged.Invoke(type);
    // Unsubscribe first, so this forced completion does not lead on to its next section.
    if (currentSectionController && currentSectionController->isSectionActive) {
        ClearListeners();
        currentSectionController->CompleteSection();
    }
    // Must be set before StartSection: a section that completes while starting re-enters
    // GoToSection, which has to find it here.
    currentSectionController = ControllerForSection(type);
    if (SectionController* controller = currentSectionController.get()) {
        // Subscribe before starting, or a completion raised inside StartSection would go unheard.
        AddListeners(controller);
        controller->StartSection();
    }
}

// The order loops: Experience leads back to Menu, so Loading and Start are not visited again in
// the normal flow.
SectionType UXManager::NextSection(SectionType from) {
    switch (from) {
        case SectionType::Loading:
            return SectionType::Start;
        case SectionType::Start:
            return SectionType::Menu;
        case SectionType::Menu:
            return SectionType::Education;
        case SectionType::Education:
            return SectionType::Tutorial;
        case SectionType::Tutorial:
            return SectionType::CameraPermission;
        case SectionType::CameraPermission:
            return SectionType::Placement;
        case SectionType::Placement:
            return SectionType::Experience;
        case SectionType::Experience:
            return SectionType::Menu;
    }
    Debug::LogWarning("Section " + ToString(from) + " has no Next Section.");
    return SectionType::Loading;
}

SectionController* UXManager::FindController(SectionType section) const {
    for (const Ref<SectionController>& controller : sectionControllers)
        if (controller && controller->GetSectionType() == section) return controller.get();
    return nullptr;
}

SectionController* UXManager::ControllerForSection(SectionType section) {
    SectionController* controller = FindController(section);
    if (!controller) Debug::LogWarning("Section " + ToString(section) + " has no Controller.");
    return controller;
}

// The entry owns both connections, so erasing it from listened_ is what unsubscribes the
// controller.
void UXManager::AddListeners(SectionController* controller) {
    listened_.push_back(
        {controller, controller->OnSectionCompleted.Connect({this, &UXManager::OnSectionComplete}),
         controller->OnSectionSkipped.Connect({this, &UXManager::OnSectionSkipped})});
}

void UXManager::RemoveListeners(SectionController* controller) {
    // Searches from the newest entry and removes one match. The test decrements i before the body
    // uses it, so the unsigned index runs from size - 1 down to 0 and an empty list is skipped.
    for (size_t i = listened_.size(); i-- > 0;) {
        if (listened_[i].controller == controller) {
            listened_.erase(listened_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void UXManager::ClearListeners() {
    if (SectionController* controller = currentSectionController.get()) RemoveListeners(controller);
}

void UXManager::OnSectionComplete(SectionType type) {
    // With the listeners gone, GoToSection can force a still active section to complete without it
    // being reported twice.
    ClearListeners();
    GoToSection(NextSection(type));
}

// Walks the table one section at a time. A skip from Loading to Menu first finds Start, which is
// not the target, so Start is asked to skip to Menu; when it reports, the next section is Menu and
// GoToSection enters it.
void UXManager::OnSectionSkipped(SectionType skipped, SectionType target) {
    // Found by type, because a passed-over section never becomes currentSectionController and
    // ClearListeners would miss it.
    if (SectionController* reporter = FindController(skipped)) RemoveListeners(reporter);
    SectionType next = NextSection(skipped);
    if (next != target) {
        // The passed-over section is never started; its skip leaves in place what it must.
        if (SectionController* controller = ControllerForSection(next)) {
            AddListeners(controller);
            controller->SkipToSection(target);
        }
        return;
    }
    Debug::Log("Successfully skipped to section: " + ToString(target));
    GoToSection(target);
}

void UXManager::OnApplicationPause(bool paused) {
    SectionController* controller = currentSectionController.get();
    // A section that says it caused the pause itself is left alone on both pause and resume.
    if (!controller || controller->CausedAppPause()) return;
    if (!paused) {
        // What was tracked before the background is stale; the section that needs AR restarts it.
        SessionHooks::StopSession();
        return;
    }
    // These sections stay where they are. The others return to Menu, and when Menu is already
    // running GoToSection drops the request.
    switch (currentSection) {
        case SectionType::Loading:
        case SectionType::Start:
        case SectionType::Education:
            return;
        default:
            GoToSection(SectionType::Menu);
    }
}

void UXManager::PresentPopup(const std::string& message, std::function<void()> onDismiss,
                             PopupController::ColorScheme colorScheme) {
    PopupController* prefab = popupControllerPrefab.get();
    // Without a template onDismiss is not called either, so a caller must not count on it.
    if (!prefab) {
        Debug::LogError("UXManager has no pop-up template; message not shown: " + message);
        return;
    }
    PopupController* popup = Instantiate(prefab);
    if (!popup) return;
    Transform* t = popup->transform();
    // Zeroed before parenting, so that with the local pose kept the copy sits at the new parent's
    // origin.
    t->SetLocalPosition(glm::vec3(0));
    t->SetLocalRotation(glm::quat(1, 0, 0, 0));
    // With no section running (one without a controller) the copy goes beside the template.
    Transform* parent = currentSectionController ? currentSectionController->transform()->parent()
                                                 : prefab->transform()->parent();
    // Keep the template's own layout under the new parent rather than its world pose.
    t->SetParent(parent, false);
    // The template waits inactive in the scene; its copies are shown.
    popup->gameObject()->SetActive(true);
    popup->SetMessage(message);
    popup->SetColorScheme(colorScheme);
    Ref<PopupController> ref(popup);
    // The copy may already be gone when this runs, so it is held by Ref and tested. Its
    // destruction is requested before onDismiss, which may itself change section or present
    // another pop-up.
    popup->Dismiss += [ref, onDismiss = std::move(onDismiss)] {
        if (ref) Destroy(ref->gameObject());
        if (onDismiss) onDismiss();
    };
}

}  // namespace Vexo
