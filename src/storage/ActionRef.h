#pragma once
// A handle on one action of one scene in the stored record: the scene and the action's place in
// its list, looked up again at every use. It reads as none when the record no longer has that
// action (a reload with a shorter list) or the storage service is gone, so it never dangles.
#include <cstddef>

#include "src/storage/ExperienceAction.h"
#include "src/storage/ExperienceTypes.h"

namespace Vexo::Storage {

class ActionRef {
public:
    ActionRef() = default;
    ActionRef(std::nullptr_t) {}
    // The handle on an action inside the stored record; none for any other action.
    static ActionRef To(const ExperienceAction* action);

    ExperienceAction* get() const;
    ExperienceAction* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    ActionRef(ExperienceId scene, std::size_t index) : scene_(scene), index_(index) {}

    ExperienceId scene_ = ExperienceId::None;
    std::size_t index_ = 0;
};

}  // namespace Vexo::Storage
