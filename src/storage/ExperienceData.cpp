/*
 * Keeps the stored record usable: gives it a user id, finds scene entries and swaps in reloaded
 * values without breaking pointers into it. Both lookups walk Experiences from index 0 until it
 * returns null, then warn.
 */
#include "src/storage/ExperienceData.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "src/app/AppConfigManager.h"
#include "src/localization/LocaleChoice.h"
#include "src/storage/Guid.h"

namespace Vexo::Storage {

ExperienceData::ExperienceData() : UserId(NewGuid()) {}

void ExperienceData::SetLanguage(const Locale* locale) {
    language.Set(locale);
    Localization::LocaleChoice::Apply(locale, Data::AppConfigManager::Instance()->Config().version);
}

// False means the id was just replaced, so the record has changed and is now valid.
bool ExperienceData::CheckIfValid() {
    if (!UserId.empty()) return true;
    UserId = NewGuid();
    return false;
}

void ExperienceData::ReplaceWith(ExperienceData&& fresh) {
    if (&fresh == this) return;
    const auto kept = Scenes();
    const auto incoming = fresh.Scenes();
    for (size_t i = 0; i < kept.size(); ++i) {
        auto& mine = kept[i]->experienceActions;
        auto& theirs = incoming[i]->experienceActions;
        // A list of another length takes the incoming storage, so pointers to its old actions do
        // not survive.
        if (mine.size() != theirs.size()) continue;
        // New values into the old storage, which then travels back with the assignment below.
        std::copy(theirs.begin(), theirs.end(), mine.begin());
        // After the swap, fresh holds the old buffer with the new values, and the move assignment
        // below brings that buffer home. An action at address A is still at A, now with its
        // reloaded state.
        mine.swap(theirs);
    }
    *this = std::move(fresh);
}

// Null from index 5 onwards is what ends the lookup loops.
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
