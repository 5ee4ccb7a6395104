/*
 * Checks which language a start ends up with and what is written back, for stored records, system
 * languages and editions. One suite runs the whole start through frames: it prepares the data
 * file, wakes storage, then the configuration, and waits for a new file to appear. The other calls
 * the record's setter directly, with no frames run. Both rest on the same distinction: the stored
 * locale may be one the edition does not offer, and then the selected locale differs from it.
 */
#include "tests/src/localization/LocaleFixture.h"
#include "tests/support/CaseName.h"

using Vexo::Data::AppVersion;
using Vexo::Localization::LocalizationServiceHolder;

namespace {

// One start of the app. The selected and the stored code are separate columns because the edition
// limits only the selection.
struct RoutineCase {
    const char* name;
    AppVersion version;
    const char* systemLanguage;
    const char* stored;  // code of a live locale, "stale" for an id from another run, none for none
    const char* selected;
    const char* storedAfter;  // none: nothing stored
};

// Each row gets a fresh fixture object, so the notch counter starts from zero every time.
class LocaleRoutine : public LocaleFixture, public ::testing::WithParamInterface<RoutineCase> {};

TEST_P(LocaleRoutine, PicksStoredThenSystemWithinTheEditionAndSavesOnceReady) {
    const RoutineCase& c = GetParam();
    engine->facts().systemLanguage = c.systemLanguage;
    // Instance ids belong to the running process, so a live locale's id is looked up here and
    // cannot be a constant in the table. The stale row writes an id that should match no live
    // locale. A null entry leaves the data file out altogether.
    if (c.stored)
        WriteStoredLanguage(std::string(c.stored) == "stale" ? 987654
                                                             : LocaleOf(c.stored)->GetInstanceID());
    // Storage has to wake after the file is written and before the configuration, whose first
    // frame starts the routine that needs the record.
    Storage();
    MakeConfig(c.version);
    // With the prepared file gone, a data file seen later can only be a new save.
    std::filesystem::remove(DataFile());

    ASSERT_TRUE(RunUntil(&LocalizationServiceHolder::ServiceReady, 20));
    EXPECT_FALSE(std::filesystem::exists(DataFile())) << "saved before the fixed step";
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(DataFile()); }, 20));

    EXPECT_EQ(SelectedCode(), c.selected);
    // For a row that stores nothing this is null, and the file must then hold id 0. That differs
    // from the -1 StoredInstanceId gives without a file, so the save itself is still proven.
    const Locale* storedAfter = LocaleOf(c.storedAfter);
    EXPECT_EQ(Storage()->ExperienceData().Language(), storedAfter);
    EXPECT_EQ(StoredInstanceId(), storedAfter ? storedAfter->GetInstanceID() : 0);
    EXPECT_EQ(notchUpdates, 1);
}

// In edition ONE a French phone stores "fr" but selects "en"; in edition FIVE a stored "ko" is
// kept while "en" is selected. "pt-BR" matches no locale, so "en" is selected and the record stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Table, LocaleRoutine,
    ::testing::Values(
        RoutineCase{"frenchPhoneEditionFive", AppVersion::FIVE, "fr_FR.UTF-8", nullptr, "fr", "fr"},
        RoutineCase{"frenchPhoneEditionOne", AppVersion::ONE, "fr", nullptr, "en", "fr"},
        RoutineCase{"storedKoreanEditionFive", AppVersion::FIVE, "fr", "ko", "en", "ko"},
        RoutineCase{"storedBeatsSystem", AppVersion::SIX, "fr", "ja", "ja", "ja"},
        RoutineCase{"staleStoredIdFallsToSystem", AppVersion::SIX, "ko", "stale", "ko", "ko"},
        RoutineCase{"unmatchedSystemStoresNone", AppVersion::SIX, "pt-BR", nullptr, "en", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct SetterCase {
    AppVersion version;
    const char* given;
    const char* selected;
};

// The enumerator's value indexes the array, so the names must follow the enum's order from zero.
// The row FOUR, "es", "en" passes "FOUR es selects en" to CaseName.
std::string SetterCaseName(const ::testing::TestParamInfo<SetterCase>& info) {
    static const char* const versions[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX"};
    const SetterCase& c = info.param;
    return CaseName(std::string(versions[static_cast<int>(c.version)]) + " " +
                    (c.given ? c.given : "none") + " selects " + c.selected);
}

class LanguageSetter : public LocaleFixture, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(LanguageSetter, StoresTheGivenLocaleAndSelectsItOnlyWhenOffered) {
    // The configuration must exist first, because its version decides what is offered. No frame
    // runs afterwards, so the locale routine has not started and the one notch update counted
    // below comes from the setter.
    MakeConfig(GetParam().version);
    Vexo::Storage::ExperienceData data;
    data.SetLanguage(LocaleOf(GetParam().given));
    EXPECT_EQ(data.Language(), LocaleOf(GetParam().given));
    EXPECT_EQ(SelectedCode(), GetParam().selected);
    EXPECT_EQ(notchUpdates, 1);
}

// Neighbouring editions mark the limits: "fr" is refused in THREE and taken in FOUR, "es" is
// refused in FOUR and taken in FIVE. A null locale is stored as null and selects "en".
INSTANTIATE_TEST_SUITE_P(Table, LanguageSetter,
                         ::testing::Values(SetterCase{AppVersion::FOUR, "fr", "fr"},
                                           SetterCase{AppVersion::FOUR, "es", "en"},
                                           SetterCase{AppVersion::FIVE, "es", "es"},
                                           SetterCase{AppVersion::FIVE, "ko", "en"},
                                           SetterCase{AppVersion::SIX, "ja", "ja"},
                                           SetterCase{AppVersion::SIX, "ko", "ko"},
                                           SetterCase{AppVersion::THREE, "fr", "en"},
                                           SetterCase{AppVersion::SIX, nullptr, "en"}),
                         SetterCaseName);

}  // namespace
