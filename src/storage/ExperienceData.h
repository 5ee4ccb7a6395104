#pragma once
// Everything the app remembers between launches. The field order is the key order of the data
// file; every field is always written.
#include <array>
#include <string>

#include "src/storage/ExperienceBase.h"
#include "src/storage/LocaleReference.h"
#include "src/storage/PrettyDate.h"
#include "src/storage/ServerConfig.h"
#include "src/storage/SettingsData.h"

class Locale;

namespace Vexo::Storage {

class ExperienceData {
public:
    ExperienceBase experience1 = Experience1();
    ExperienceBase experience2 = Experience2();
    ExperienceBase experience3 = Experience3();
    ExperienceBase experience4 = Experience4();
    ExperienceBase experience5 = Experience5();
    SettingsData settingsData;
    Data::ServerConfig serverConfig;
    Util::PrettyDate stayTunedCutoffDate{2020, 12, 20, 23, 59, 59};
    LocaleReference language;
    bool IsTutorialComplete = false;
    std::string UserId;

    // A fresh record has a fresh id.
    ExperienceData();

    const Locale* Language() const { return language.Get(); }
    // Stores the choice as given, then selects it if the edition offers it, English otherwise.
    void SetLanguage(const Locale* locale);

    // True when UserId is set; otherwise gives it a new id and returns false.
    bool CheckIfValid();

    // The five scene entries in order.
    std::array<ExperienceBase*, 5> Scenes() {
        return {&experience1, &experience2, &experience3, &experience4, &experience5};
    }

    // Takes over `fresh`'s values without moving the record: the scene entries stay where they
    // are, and an action list of unchanged length keeps its storage, so references into the
    // record taken before stay valid.
    void ReplaceWith(ExperienceData&& fresh);

    // The scene entry, or none (with the warning "No experience found for:<name>").
    ExperienceBase* GetExperience(Storage::ExperienceId id);
    // Exact, case-sensitive pack name; none (with the same warning) when no scene has it.
    ExperienceBase* GetByBundleId(const std::string& bundleId);

    template <class V>
    void Fields(V& v) {
        v("experience1", experience1);
        v("experience2", experience2);
        v("experience3", experience3);
        v("experience4", experience4);
        v("experience5", experience5);
        v("settingsData", settingsData);
        v("serverConfig", serverConfig);
        v("stayTunedCutoffDate", stayTunedCutoffDate);
        v("language", language);
        v("IsTutorialComplete", IsTutorialComplete);
        v("UserId", UserId);
    }

private:
    ExperienceBase* Experiences(size_t index);
};

}  // namespace Vexo::Storage
