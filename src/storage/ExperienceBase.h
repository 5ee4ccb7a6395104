#pragma once
// The stored progress of one scene. Lookups by action are generic over the scene's action
// enumeration; a missing action is an argument error (thrown), which callers are expected to
// have ruled out.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/storage/ExperienceAction.h"
#include "src/storage/ExperienceTypes.h"

namespace Vexo::Storage {

class ExperienceBase {
public:
    ExperienceBase() = default;

    bool isDownloaded = false;
    std::vector<ExperienceAction> experienceActions;
    bool isComplete = false;

    Storage::ExperienceId ExperienceId() const { return experienceId; }
    const std::string& BundleId() const { return bundleId; }

    // One open action per member of T, in value order.
    template <class T>
    requires std::is_enum_v<T>
    void InitAction() {
        experienceActions.clear();
        for (std::string_view name : EnumMembers<T>::names)
            experienceActions.emplace_back(std::string(name), false);
    }

    // The first action named after actionId's member.
    template <class T>
    ExperienceAction& GetAction(T actionId) {
        if constexpr (!std::is_enum_v<T>) {
            throw std::invalid_argument("actionId must be enum type");
        } else {
            const std::string name = MemberName(actionId);
            for (ExperienceAction& action : experienceActions)
                if (action.Id == name) return action;
            throw std::invalid_argument("No action found in this class for" + name);
        }
    }

    template <class T>
    ExperienceAction& SetActionComplete(T actionId, bool hasCompleted) {
        ExperienceAction& action = GetAction(actionId);
        action.HasCompleted = hasCompleted;
        return action;
    }

    // The scene id and pack name are fixed by the scene class and never stored.
    template <class V>
    void Fields(V& v) {
        v("isDownloaded", isDownloaded);
        v("experienceActions", experienceActions);
        v("isComplete", isComplete);
    }

protected:
    ExperienceBase(Storage::ExperienceId id, std::string bundle)
        : experienceId(id), bundleId(std::move(bundle)) {}

    Storage::ExperienceId experienceId = Storage::ExperienceId::None;
    std::string bundleId;
};

class Experience1 : public ExperienceBase {
public:
    Experience1() : ExperienceBase(Storage::ExperienceId::Experience1, "scene1") {
        InitAction<Experience1Actions>();
    }
};
class Experience2 : public ExperienceBase {
public:
    Experience2() : ExperienceBase(Storage::ExperienceId::Experience2, "scene2") {
        InitAction<Experience2Actions>();
    }
};
class Experience3 : public ExperienceBase {
public:
    Experience3() : ExperienceBase(Storage::ExperienceId::Experience3, "scene3") {
        InitAction<Experience3Actions>();
    }
};
class Experience4 : public ExperienceBase {
public:
    Experience4() : ExperienceBase(Storage::ExperienceId::Experience4, "scene4") {
        InitAction<Experience4Actions>();
    }
};
class Experience5 : public ExperienceBase {
public:
    Experience5() : ExperienceBase(Storage::ExperienceId::Experience5, "scene5") {
        InitAction<Experience5Actions>();
    }
};

}  // namespace Vexo::Storage
