#pragma once
// Base of every full-screen section. UXManager starts a section, listens for it to complete or
// to ask for a skip ahead, and moves on. Sections override the operations below and call the
// base versions where their own behaviour says so.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "src/app/SectionType.h"

namespace Vexo {

class SectionController : public Behaviour {
public:
    bool isInit = false;
    bool isSectionActive = false;
    // Raised by CompleteSection with the section's own type.
    Event<SectionType> OnSectionCompleted;
    // Raised by SkipToSection: (this section, the section asked for).
    Event<SectionType, SectionType> OnSectionSkipped;

    bool IsSectionActive() const { return isSectionActive; }

    virtual SectionType GetSectionType() const = 0;
    virtual void Init();
    virtual void StartSection();
    virtual void CompleteSection();
    virtual void SkipToSection(SectionType sectionToSkipTo);
    // True while this section has itself sent the app to the background (a system dialog,
    // the share sheet), so the pause leaves the flow alone.
    virtual bool CausedAppPause();

    // The debug "Complete Section" button, while UXManager.isDebugging is set.
    void OnGUI() override;
};

}  // namespace Vexo
