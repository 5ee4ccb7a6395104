#include "src/ui/ProgressItem.h"

namespace Vexo::UI {

void ProgressItem::SetAction(Storage::ExperienceAction* experienceAction) {
    action = Storage::ActionRef::To(experienceAction);
    SetHasComplete(experienceAction && experienceAction->HasCompleted);
}

void ProgressItem::SetHasComplete(bool completed) {
    if (Storage::ExperienceAction* stored = action.get()) stored->HasCompleted = completed;
    if (FilledIcon) FilledIcon->SetEnabled(completed);
    if (EmptyIcon) EmptyIcon->SetEnabled(!completed);
}

}  // namespace Vexo::UI
