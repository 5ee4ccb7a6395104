#pragma once
// A section that writes what the flow asks of it into a shared journal: "start:Menu",
// "complete:Menu" (on entry) and "completed:Menu" (when the base completion has returned, so
// a nested start shows between the two), "skip:Menu>Placement".
#include <string>
#include <vector>

#include "src/app/SectionController.h"

class SectionProbe : public Vexo::SectionController {
public:
    Vexo::SectionType type = Vexo::SectionType::Loading;
    bool causedPause = false;
    std::vector<std::string>* journal = nullptr;

    Vexo::SectionType GetSectionType() const override { return type; }
    void StartSection() override {
        Note("start:");
        SectionController::StartSection();
    }
    void CompleteSection() override {
        Note("complete:");
        SectionController::CompleteSection();
        Note("completed:");
    }
    void SkipToSection(Vexo::SectionType target) override {
        Note("skip:", ">" + Vexo::ToString(target));
        SectionController::SkipToSection(target);
    }
    bool CausedAppPause() override { return causedPause; }

private:
    void Note(const std::string& what, const std::string& extra = {}) {
        if (journal) journal->push_back(what + Vexo::ToString(type) + extra);
    }
};
