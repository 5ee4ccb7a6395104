#include "src/storage/ExperienceData.h"

#include "platform/engine/Debug.h"
#include "src/localization/LocaleChoice.h"
#include "src/storage/Guid.h"

namespace Vexo::Storage {

ExperienceData::ExperienceData() : UserId(NewGuid()) {}

void ExperienceData::SetLanguage(const Locale* locale) {
    language.Set(locale);
    Localization::LocaleChoice::Apply(locale);
}

bool ExperienceData::CheckIfValid() {
    if (!UserId.empty()) return true;
    UserId = NewGuid();
    return false;
}

ExperienceBase* ExperienceData::Experiences(size_t index) {
    ExperienceBase* all[] = {&experience1, &experience2, &experience3, &experience4, &experience5};
    return index < 5 ? all[index] : nullptr;
}

ExperienceBase* ExperienceData::GetExperience(Storage::ExperienceId id) {
    for (size_t i = 0; ExperienceBase* e = Experiences(i); ++i)
        if (e->ExperienceId() == id) return e;
    Debug::LogWarning("No experience found for:" + MemberName(id));
    return nullptr;
}

ExperienceBase* ExperienceData::GetByBundleId(const std::string& bundleId) {
    for (size_t i = 0; ExperienceBase* e = Experiences(i); ++i)
        if (e->BundleId() == bundleId) return e;
    Debug::LogWarning("No experience found for:" + bundleId);
    return nullptr;
}

}  // namespace Vexo::Storage
