#pragma once
// The section flow: exactly one section runs at a time. The manager starts it, listens for
// its completion or a request to skip ahead, picks the next section from a fixed table, sends
// the flow back to the menu when the app is paused mid-scene, and shows pop-up messages over
// the current section. Section changes are synchronous and nest: a section's completion
// starts the next section inside its own CompleteSection call. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "src/app/PopupController.h"
#include "src/app/SectionController.h"
#include "src/app/SectionType.h"
#include "src/app/Singleton.h"

namespace Vexo {

class UXManager : public Util::Singleton<UXManager> {
public:
    // Raised on every section change of this manager with the new section; listeners reach it
    // through Instance() (or Existing()) and keep the connection.
    Event<SectionType> SectionChanged;

    std::vector<Ref<SectionController>> sectionControllers;
    Ref<PopupController> popupControllerPrefab;
    // Development switch (editor only): start by skipping to testSection.
    bool jumpToTestSection = false;
    SectionType testSection = SectionType::Loading;
    // Shows the debug "Complete Section" button on every active section.
    bool isDebugging = false;

    SectionType CurrentSection() const { return currentSection; }
    SectionController* CurrentSectionController() const { return currentSectionController.get(); }

    // Leaves the normal order (exit buttons, the tracking rescan); same as GoToSection.
    void JumpToSection(SectionType section);
    void GoToSection(SectionType type);
    // Shows `message` (already localized) over the current section; onDismiss may be empty.
    void PresentPopup(const std::string& message, std::function<void()> onDismiss,
                      PopupController::ColorScheme colorScheme);

    static SectionType NextSection(SectionType from);
    // The first controller of that type, or none (warned).
    SectionController* ControllerForSection(SectionType section);

    // The first frame: keep the screen awake and enter the first section.
    void Start() override;
    void OnApplicationPause(bool paused) override;

    template <class V>
    void Fields(V& v) {
        v("sectionControllers", sectionControllers);
        v("popupControllerPrefab", popupControllerPrefab);
        v("jumpToTestSection", jumpToTestSection);
        v("testSection", testSection);
        v("isDebugging", isDebugging);
    }

private:
    void AddListeners(SectionController* controller);
    void RemoveListeners(SectionController* controller);
    void ClearListeners();
    void OnSectionComplete(SectionType type);
    void OnSectionSkipped(SectionType skipped, SectionType target);
    SectionController* FindController(SectionType section) const;

    SectionType currentSection = SectionType::Loading;
    Ref<SectionController> currentSectionController;
    struct Listened {
        SectionController* controller;  // compared only, never reached through
        Connection completed;
        Connection skipped;
    };
    std::vector<Listened> listened_;
};

}  // namespace Vexo
