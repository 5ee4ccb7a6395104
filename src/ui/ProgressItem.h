#pragma once
// One story action's icon: filled once the action is completed, empty before.
#include "platform/engine/Behaviour.h"
#include "platform/ui/Image.h"
#include "src/storage/ActionRef.h"

namespace Vexo::UI {

class ProgressItem : public Behaviour {
public:
    // The action in the stored record, which the item writes to; none until SetAction. A
    // handle, so a reload or reset of the record never leaves it dangling.
    Storage::ActionRef action;
    Ref<Image> EmptyIcon;
    Ref<Image> FilledIcon;

    // An action outside the stored record is shown but not remembered.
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
