#pragma once
#include <string>
#include <utility>

namespace Vexo::Storage {

// One story action of a scene, stored by its member name ("Action3").
struct ExperienceAction {
    std::string Id;
    bool HasCompleted = false;

    ExperienceAction() = default;
    ExperienceAction(std::string id, bool hasCompleted)
        : Id(std::move(id)), HasCompleted(hasCompleted) {}

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("HasCompleted", HasCompleted);
    }
};

}  // namespace Vexo::Storage
