#include "src/ui/ProgressItem.h"

namespace Vexo::UI {

void ProgressItem::SetAction(Storage::ExperienceAction* experienceAction) {
    action = experienceAction;
    SetHasComplete(action && action->HasCompleted);
}

void ProgressItem::SetHasComplete(bool completed) {
    if (action) action->HasCompleted = completed;
    if (FilledIcon) FilledIcon->SetEnabled(completed);
    if (EmptyIcon) EmptyIcon->SetEnabled(!completed);
}

}  // namespace Vexo::UI
