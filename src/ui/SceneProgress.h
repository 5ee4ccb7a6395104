#pragma once
// One scene's row of action icons, bound to the stored progress, and the "completed" text
// shown once every action is done.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Text.h"
#include "src/storage/ExperienceBase.h"
#include "src/storage/LocalStorageManager.h"
#include "src/ui/ProgressItem.h"

namespace Vexo::UI {

class SceneProgress : public Behaviour {
public:
    // Points into the stored record; none until SetExperience.
    Storage::ExperienceBase* experience = nullptr;
    std::vector<Ref<ProgressItem>> progressItems;
    Ref<Text> completedText;

    // Hides every item and the completed text.
    void Awake() override;
    // Shows one item per action of the experience, in order (an error per missing item).
    void SetExperience(Storage::ExperienceBase* experienceBase);
    // Shows the completed text exactly when every shown item's action is completed.
    void ToggleCompletedAll();

    // Marks the items of that action, then saves the record.
    template <class T>
    requires std::is_enum_v<T>
    void SetAction(T actionEnum, bool hasCompleted, bool checkForAllComplete) {
        MarkAction(Storage::MemberName(actionEnum), hasCompleted, checkForAllComplete);
    }

    template <class V>
    void Fields(V& v) {
        v("progressItems", progressItems);
        v("completedText", completedText);
    }

private:
    void MarkAction(const std::string& id, bool hasCompleted, bool checkForAllComplete);
    void HideAll();
};

}  // namespace Vexo::UI
