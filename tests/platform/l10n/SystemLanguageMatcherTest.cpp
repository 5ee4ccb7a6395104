/*
 * Checks how a language name reported by the operating system is matched to a list of supported
 * locale codes. Match returns a position in the list given to the constructor, or nothing when no
 * entry fits, so no default is ever assumed. One test walks a table of reported names, the other
 * shortens the list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/l10n/SystemLanguageMatcher.h"

namespace {

TEST(SystemLanguageMatcherTest, MatchesWhatTheOsReportsToTheClosestSupportedLocale) {
    const std::vector<std::string> supported{"en", "fr", "es", "ko", "ja"};
    const SystemLanguageMatcher matcher(supported);
    struct Case {
        const char* systemLanguage;
        const char* expected;  // null: no match
    };
    // Region, encoding, letter case and surrounding spaces do not matter, and full English
    // language names work like codes.
    const Case cases[] = {
        {"fr_CA.UTF-8", "fr"},
        {"fr", "fr"},
        {"  fr_FR  ", "fr"},
        {"ko", "ko"},
        {"ko_KR.eucKR", "ko"},
        {"ja-JP", "ja"},
        {"Japanese", "ja"},
        {"KOREAN", "ko"},
        {"English", "en"},
        {"en_US.UTF-8", "en"},
        {"en-GB", "en"},
        {"es-419", "es"},
        {"es_MX.UTF-8", "es"},
        {"ca_ES.UTF-8", "es"},  // a Catalan reader is better served in Spanish than English
        {"de_DE@euro", nullptr},
        {"pt-BR", nullptr},
        {"Portuguese", nullptr},
        {"zh_TW.UTF-8", nullptr},
        {"sr_RS@latin", nullptr},
        {"C", nullptr},
        {"POSIX", nullptr},
        {"C.UTF-8", nullptr},
        {"Unknown", nullptr},
        {"", nullptr},
        {"!!", nullptr},
    };
    for (const Case& row : cases) {
        const std::optional<std::size_t> index = matcher.Match(row.systemLanguage);
        // Turns the position back into its code; no match becomes null, like the expected column.
        const char* got = index ? supported[*index].c_str() : nullptr;
        if (row.expected == nullptr) {
            EXPECT_EQ(got, nullptr) << row.systemLanguage << " -> " << got;
        } else {
            EXPECT_STREQ(got, row.expected) << row.systemLanguage;
        }
    }
}

TEST(SystemLanguageMatcherTest, OnlyTheSupportedListCanMatch) {
    const SystemLanguageMatcher matcher({"en", "fr"});
    // Spanish matched in the longer list above; here it has no entry.
    EXPECT_EQ(matcher.Match("es_ES.UTF-8"), std::nullopt);
    EXPECT_EQ(matcher.Match("fr-BE"), std::optional<std::size_t>(1));
}

}  // namespace
