/*
 * Ties a row of icons to the actions of one stored experience by index, so item j shows action j.
 * An item's action pointer marks it as in use: HideAll clears it, SetExperience binds the items
 * again, and marking or checking completion skips items without one.
 */
#include "src/ui/SceneProgress.h"

#include "platform/engine/Debug.h"

namespace Vexo::UI {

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
    for (size_t j = 0; j < actions.size(); ++j) {
        if (j >= progressItems.size() || !progressItems[j]) {
            // With 5 actions and 3 items this logs twice, and the two actions left without an item
            // don't count towards completion.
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
