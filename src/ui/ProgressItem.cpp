#include "src/ui/ProgressItem.h"

#include "platform/engine/GameObject.h"

namespace Vexo::UI {

void ProgressItem::SetAction(Storage::ExperienceAction* experienceAction) {
    action = Storage::ActionRef::To(experienceAction);
    SetHasComplete(experienceAction && experienceAction->HasCompleted);
}

void ProgressItem::SetHasComplete(bool completed) {
    if (Storage::ExperienceAction* stored = action.get()) stored->HasCompleted = completed;
    // The icon's object too: a card template may keep the filled icon's object switched off.
    if (Image* filled = FilledIcon.get()) {
        filled->gameObject()->SetActive(true);
        filled->SetEnabled(completed);
    }
    if (Image* empty = EmptyIcon.get()) {
        empty->gameObject()->SetActive(true);
        empty->SetEnabled(!completed);
    }
}

}  // namespace Vexo::UI
