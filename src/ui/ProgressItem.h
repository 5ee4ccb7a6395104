#pragma once
// One story action's icon: filled once the action is completed, empty before.
#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"
#include "src/storage/ExperienceAction.h"

namespace Vexo::UI {

class ProgressItem : public Behaviour {
public:
    // Points into the stored record, which the item writes to; none until SetAction. Taken
    // again after the record is reloaded.
    Storage::ExperienceAction* action = nullptr;
    Ref<Image> EmptyIcon;
    Ref<Image> FilledIcon;

    void SetAction(Storage::ExperienceAction* experienceAction);
    // Stores `completed` in the action and shows the matching icon.
    void SetHasComplete(bool completed);

    template <class V>
    void Fields(V& v) {
        v("EmptyIcon", EmptyIcon);
        v("FilledIcon", FilledIcon);
    }
};

}  // namespace Vexo::UI
