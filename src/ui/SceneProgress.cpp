#include "src/ui/SceneProgress.h"

#include <algorithm>

#include "platform/engine/Debug.h"

namespace Vexo::UI {

namespace {
// The stored records a scene's story and secrets can mark: the story's three in every scene;
// scenes 1 to 3 add one more (their secrets share Action3 and Action4), scenes 4 and 5 three
// (Action4 to Action6, one per secret). The rest of the seven stay in the record unused.
size_t ReportedActions(Storage::ExperienceId id) {
    switch (id) {
        case Storage::ExperienceId::Experience1:
        case Storage::ExperienceId::Experience2:
        case Storage::ExperienceId::Experience3:
            return 4;
        case Storage::ExperienceId::Experience4:
        case Storage::ExperienceId::Experience5:
            return 6;
        default:
            return 7;
    }
}
}  // namespace

void SceneProgress::Awake() {
    HideAll();
    if (completedText) completedText->gameObject()->SetActive(false);
}

void SceneProgress::HideAll() {
    for (Ref<ProgressItem>& item : progressItems)
        if (item) {
            item->action = nullptr;
            item->gameObject()->SetActive(false);
        }
}

void SceneProgress::SetExperience(Storage::ExperienceBase* experienceBase) {
    experience = experienceBase;
    HideAll();
    if (!experience) return;
    auto& actions = experience->experienceActions;
    const size_t shown = std::min(actions.size(), ReportedActions(experience->ExperienceId()));
    for (size_t j = 0; j < shown; ++j) {
        if (j >= progressItems.size() || !progressItems[j]) {
            Debug::LogError("Not enough progress icons");
            continue;
        }
        progressItems[j]->gameObject()->SetActive(true);
        progressItems[j]->SetAction(&actions[j]);
    }
}

void SceneProgress::ToggleCompletedAll() {
    // Starts true, so the text is also shown when no item is bound.
    bool all = true;
    for (const Ref<ProgressItem>& item : progressItems)
        if (item && item->action && !item->action->HasCompleted) all = false;
    if (completedText) completedText->gameObject()->SetActive(all);
}

void SceneProgress::MarkAction(const std::string& id, bool hasCompleted, bool checkForAllComplete) {
    for (Ref<ProgressItem>& item : progressItems) {
        if (!item || !item->action || item->action->Id != id) continue;
        item->SetHasComplete(hasCompleted);
        if (checkForAllComplete) ToggleCompletedAll();
    }
    // Unmarking has to hide the text even when the caller didn't ask for the check.
    if (!hasCompleted) ToggleCompletedAll();
    Storage::LocalStorageManager::Instance()->Save();
}

}  // namespace Vexo::UI
