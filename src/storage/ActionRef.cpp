/*
 * Turns an action's address into a scene id and list index, and back into a pointer by searching
 * the current record.
 */
#include "src/storage/ActionRef.h"

#include "src/storage/LocalStorageManager.h"

namespace Vexo::Storage {

namespace {
ExperienceData* Record() {
    LocalStorageManager* storage = LocalStorageManager::Existing();
    return storage ? &storage->ExperienceData() : nullptr;
}
}  // namespace

// Matches by address, not by Id, so a copy of a stored action yields none.
ActionRef ActionRef::To(const ExperienceAction* action) {
    ExperienceData* record = Record();
    if (!action || !record) return {};
    for (ExperienceBase* scene : record->Scenes()) {
        const auto& actions = scene->experienceActions;
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (&actions[i] == action) return ActionRef(scene->ExperienceId(), i);
    }
    return {};
}

ExperienceAction* ActionRef::get() const {
    ExperienceData* record = Record();
    if (scene_ == ExperienceId::None || !record) return nullptr;
    for (ExperienceBase* scene : record->Scenes()) {
        if (scene->ExperienceId() != scene_) continue;
        auto& actions = scene->experienceActions;
        // With three actions, index 2 resolves and index 3 gives null. A reordered list would
        // resolve to whichever action now holds that place.
        return index_ < actions.size() ? &actions[index_] : nullptr;
    }
    return nullptr;
}

}  // namespace Vexo::Storage
